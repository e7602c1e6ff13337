// The game by keys alone and by screen reader: a whole two-player round with Tab, the
// arrows, Enter and Space (no mouse, no touch), its announcements in the live region
// and a visible focus ring; Tab past the end leaving the game; and the names that
// Chromium's own accessibility tree gives every scene.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, withGame, storeEntries} from './harness.mjs';
import {menuInPlace, key, focusedName, tabTo} from './flows.mjs';
import {decodePng} from '../../tools/png.mjs';
import {liveRegion as liveRegionRead} from './drivers/chromium.mjs';

const shared = sharedBrowser({before, after});

// Presses a key and checks where the focus went.
async function move(game, keyName, expected) {
  await key(game, keyName);
  assert.equal(await focusedName(game), expected, `after ${keyName}`);
}

function announced(game) {
  return game.page.evaluate(() => [...window.noughts.announced]);
}

// The colour of the page a few CSS pixels left of the focused element's middle.
async function leftOfFocused(game, gap) {
  const box = await game.page.evaluate(() => {
    const rect = document.activeElement.getBoundingClientRect();
    return {x: rect.left, y: rect.top + rect.height / 2};
  });
  const shot = decodePng(await game.page.screenshot({clip: {x: box.x - gap, y: box.y, width: 1, height: 1}}));
  return [...shot.data.slice(0, 3)];
}

test('a two-player round by keys alone, told in the live region, with a focus ring', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    await menuInPlace(game);
    await tabTo(game, 'Two players');
    await key(game, 'Enter', 60);  // the board fades in
    assert.equal(await focusedName(game), 'bottom centre, empty', 'the cell nearest the button pressed');

    assert.equal(await liveRegion(game.page), "Player 1's turn.");
    await move(game, 'ArrowLeft', 'bottom left, empty');
    const ring = await leftOfFocused(game, 5);
    assert.ok(ring[0] > 200 && ring[1] > 140 && ring[1] < 210 && ring[2] < 110, `an orange ring: ${ring}`);
    // Each move, and what the live region holds for a screen reader after it.
    const moves = [
      ['Enter', 'bottom left, X', "X in the bottom left. Player 2's turn."],
      ['ArrowUp', 'middle left, empty'], ['Enter', 'middle left, O', "O in the middle left. Player 1's turn."],
      ['ArrowDown', 'bottom left, X'], ['ArrowRight', 'bottom centre, empty'],
      [' ', 'bottom centre, X', "X in the bottom centre. Player 2's turn."],
      ['ArrowUp', 'centre, empty'], ['Enter', 'centre, O', "O in the centre. Player 1's turn."],
      ['ArrowDown', 'bottom centre, X'], ['ArrowRight', 'bottom right, empty'],
      ['Enter', null, 'X in the bottom right. Player 1 wins. Scores: Player 1 1, Player 2 0, draws 0.'],
    ];
    for (const [keyName, focused, heard] of moves) {
      if (focused) await move(game, keyName, focused);
      else await key(game, keyName);
      if (heard) assert.equal(await liveRegion(game.page), heard, `after ${keyName} to ${focused}`);
    }
    assert.deepEqual(await announced(game), [
      "Player 1's turn.",
      'X in the bottom left.', "Player 2's turn.",
      'O in the middle left.', "Player 1's turn.",
      'X in the bottom centre.', "Player 2's turn.",
      'O in the centre.', "Player 1's turn.",
      'X in the bottom right.', 'Player 1 wins. Scores: Player 1 1, Player 2 0, draws 0.',
    ]);
    assert.equal(storeEntries(await game.store()).SCORE_P1_22_KEY, 1);
    // The board logs touches in its layer's units: design x scaled to the view's width.
    const centre = `D/engine: X==>${((584 * game.viewWidth) / 768).toFixed(6)},Y==312.000000`;
    assert.equal(game.linesMatching(/^D\/engine: X==>/).at(-1), centre, 'the press was a tap at the cell centre');

    await game.seconds(2.2);  // the panel comes in; then it hears touches again
    assert.equal(await focusedName(game), 'Play again');
    await key(game, ' ', 80);
    assert.equal((await announced(game)).at(-1), "New round. Player 1's turn.");
    assert.equal(await focusedName(game), 'bottom centre, empty');
    assert.equal(game.linesMatching(/^D\/engine: ROW_1$/).length, 1);
  });
});

test('the same words said twice reach the live region twice, as a new node', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    await menuInPlace(game);
    await tabTo(game, 'Two players');
    await key(game, 'Enter', 60);
    await tabTo(game, 'Reset the scores');
    const said = 'Scores reset. Player 1 0, Player 2 0, draws 0.';
    await key(game, 'Enter', 30);
    const first = await liveRegionRead(game.page);
    await key(game, 'Enter', 30);
    const second = await liveRegionRead(game.page);
    assert.deepEqual([first.text, second.text], [said, said]);
    assert.notDeepEqual(first.domNodes, second.domNodes, 'the second is a new node, which a screen reader reads again');
  });
});

test('Tab past the last element leaves the game; Space flips the music switch once', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    await menuInPlace(game);
    await tabTo(game, 'Music');
    const checked = () => game.page.evaluate(() => document.activeElement.getAttribute('aria-checked'));
    assert.equal(await checked(), 'true');
    await key(game, ' ');
    assert.equal(await checked(), 'false');
    await key(game, 'Tab');
    assert.equal(await focusedName(game), null, 'the focus left the game for the browser');
    await key(game, 'Shift+Tab');
    assert.notEqual(await focusedName(game), null, 'and comes back');
  });
});

const liveRegion = async (page) => (await liveRegionRead(page)).text;


// Chromium's own accessibility tree: every node it does not ignore, as "role: name".
async function accessibilityTree(page) {
  const client = await page.context().newCDPSession(page);
  const {nodes} = await client.send('Accessibility.getFullAXTree');
  await client.detach();
  return nodes.filter((node) => !node.ignored).map((node) => `${node.role?.value}: ${node.name?.value ?? ''}`);
}

function assertHas(tree, expected, scene) {
  for (const entry of expected) assert.ok(tree.includes(entry), `${scene}: no "${entry}" in\n${tree.join('\n')}`);
}

const CELLS = ['top left', 'top centre', 'top right', 'middle left', 'centre', 'middle right',
               'bottom left', 'bottom centre', 'bottom right'];

test('the accessibility tree names every button, switch, cell and text of each scene', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    await menuInPlace(game);
    const menu = await accessibilityTree(game.page);
    assertHas(menu, ['StaticText: Noughts and Crosses', 'button: One player', 'button: Two players', 'switch: Music',
                     'status: '], 'main menu');
    assert.ok(!menu.some((entry) => entry.includes('Noughts and crosses board')), 'the bare canvas is hidden');

    await tabTo(game, 'One player');
    await key(game, 'Enter', 60);
    assertHas(await accessibilityTree(game.page),
              ['button: Home', 'button: Level 1, easy', 'button: Level 2, medium', 'button: Level 3, hard'], 'level choice');

    await tabTo(game, 'Level 1, easy');
    await key(game, 'Enter', 120);  // the fade, and the CPU's first move
    const board = await accessibilityTree(game.page);
    assertHas(board, ['StaticText: Level 1 against the computer', 'button: Back', 'button: Reset the scores',
                      "StaticText: Player 1's turn, yours, X", 'StaticText: Player 1 (you, X): 0',
                      'StaticText: Player 2 (the computer, O): 0',
                      'StaticText: Draws: 0'], 'board');
    const cells = board.filter((entry) => CELLS.some((cell) => entry.startsWith(`button: ${cell}, `)));
    assert.equal(cells.length, 9, `nine cells: ${cells}`);
    assert.equal(cells.filter((entry) => entry.endsWith(', O')).length, 1, "the CPU's mark is named");

    const played = await playUntilTheRoundEnds(game);
    await game.seconds(2.2);
    const panel = await accessibilityTree(game.page);
    assertHas(panel, ['button: Play again', `StaticText: ${played}`], 'round end panel');
    assert.ok(!panel.some((entry) => entry.startsWith('button: Back')), 'the board under the panel is out of reach');
  });
});

// Player one presses the first free cell in reading order until a result is
// announced; resolves with the result's words.
async function playUntilTheRoundEnds(game) {
  for (let move = 0; move < 5; move++) {
    const said = (await announced(game)).at(-1);
    const result = /^(Player 1, you, win|Player 2, the computer, wins|Draw)\./.exec(said);
    if (result) return result[1];
    const free = await game.page.evaluate(() =>
      [...document.querySelectorAll('#access button')].map((b) => b.getAttribute('aria-label')).find((name) => name.endsWith(', empty')));
    while ((await focusedName(game)) !== free) await key(game, 'Tab');
    await key(game, 'Enter', 60);  // the CPU answers half a second later
  }
  assert.fail('the round never ended');
}
