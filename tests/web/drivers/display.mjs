// A virtual display of its own for a headed browser: Xvfb on the first free display
// number, which it names itself (-displayfd), stopped with the browser.
import {spawn} from 'node:child_process';

export async function startDisplay({width = 1280, height = 1024} = {}) {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
                       {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const number = await new Promise((resolve, reject) => {
    let said = '';
    server.stdio[3].on('data', (bytes) => {
      said += bytes;
      if (said.includes('\n')) resolve(said.trim());
    });
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`Xvfb stopped (status ${code}) before naming its display`)));
  });
  return {
    name: `:${number}`,
    stop: () => new Promise((done) => {
      if (server.exitCode !== null) return done();
      server.on('exit', done);
      server.kill();
    }),
  };
}
