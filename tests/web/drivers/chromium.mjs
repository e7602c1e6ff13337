// Chromium through playwright-core: WebGL through SwiftShader; the sandbox off only as
// root, where it cannot start. Its pages are Playwright's own.
import {chromium} from 'playwright-core';

export function launchOptions(extraArgs = []) {
  return {
    executablePath: '/usr/bin/chromium',
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--enable-unsafe-swiftshader', ...extraArgs],
  };
}

export const launch = (extraArgs) => chromium.launch(launchOptions(extraArgs));

export const launchPersistent = (dir, options) => chromium.launchPersistentContext(dir, {...launchOptions(), ...options});

// The live region's words as Chromium's accessibility tree holds them for a screen
// reader: the text of every node under the "status" node, in order, and the DOM nodes
// that hold them.
export async function liveRegion(page) {
  const client = await page.context().newCDPSession(page);
  const {nodes} = await client.send('Accessibility.getFullAXTree');
  await client.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const status = nodes.find((node) => node.role?.value === 'status');
  if (!status) throw new Error('no live region in the accessibility tree');
  const words = [], domNodes = [];
  const walk = (node) => {
    if (node.role?.value === 'StaticText' && !node.ignored) {
      words.push(node.name?.value ?? '');
      domNodes.push(node.backendDOMNodeId);
    }
    for (const id of node.childIds ?? []) walk(byId.get(id));
  };
  walk(status);
  return {text: words.join(' '), domNodes};
}

// The focused node's role and name in Chromium's accessibility tree (the element, not
// the document around it, which counts as focused too).
export async function focused(page) {
  const client = await page.context().newCDPSession(page);
  const {nodes} = await client.send('Accessibility.getFullAXTree');
  await client.detach();
  const node = nodes.find((entry) => entry.role?.value !== 'RootWebArea' &&
                                     entry.properties?.some(({name, value}) => name === 'focused' && value.value));
  return node ? {role: node.role?.value, label: node.name?.value ?? ''} : null;
}
