// The scene flow as a player walks it, in design points, on a paused game stepped by
// the virtual clock; each step waits as long as the game's own animations take.
import assert from 'node:assert/strict';
import {Game, CELLS, cellsShown, shown, storeEntries} from './harness.mjs';

export const BUTTONS = {
  onePlayer: [384, 500], twoPlayers: [384, 300], music: [700, 60],
  level1: [384, 550], level2: [384, 350], level3: [384, 150], home: [60, 60],
  back: [60, 880], restart: [660, 870], start: [384, 212],
};

// What tells each scene apart: a picture only it shows, where it stands.
export const SCENES = {
  menu: ['mainscreen_title.png', 384, 750],
  levels: ['Level_1.png', 384, 550],
  board: ['PS_Board.png', 384, 512],
};

// The scene the canvas shows: 'menu', 'levels', 'board' (and 'level1' for a board
// with the level 1 banner), or null.
export function sceneShown(shot) {
  for (const [name, [art, x, y]] of Object.entries(SCENES)) {
    if (shown(shot, art, x, y) < 0.7) continue;
    if (name === 'board' && shown(shot, 'Status_1.png', 384, 920) > 0.7) return 'level1';
    return name;
  }
  return null;
}

export async function press(game, button, how = 'mouse') {
  await game.tap(...BUTTONS[button], how);
}

// The main menu after its entrance: the buttons have risen into place by 3 s.
export async function menuInPlace(game) {
  await game.seconds(3.2);
}

export async function openTwoPlayers(game, how = 'mouse') {
  await menuInPlace(game);
  await press(game, 'twoPlayers', how);
  await game.seconds(1);
}

export async function openLevel1(game, how = 'mouse') {
  await menuInPlace(game);
  await press(game, 'onePlayer', how);
  await game.seconds(1);
  await press(game, 'level1', how);
  await game.seconds(2);
}

// A touch of a cell on the board, heard when its end is logged.
export async function tapCell(game, cell, how = 'mouse') {
  const from = game.log.length;
  await game.tap(...CELLS[cell], how);
  await game.waitForLog(/^D\/engine: X==>/, from);
  await game.step(4);
}

// Player one takes the bottom row in the two-player board while player two plays the
// middle row: cells 1, 4, 2, 5, 3. Resolves with the shot taken just before the last move.
export async function twoPlayerWin(game, how = 'mouse') {
  const from = game.log.length;
  for (const cell of [1, 4, 2, 5]) await tapCell(game, cell, how);
  const beforeLastMove = await game.shot();
  await tapCell(game, 3, how);
  await game.waitForLog(/^D\/engine: ROW_1$/, from);
  return beforeLastMove;
}

const LINE_NAMES = /^D\/engine: (ROW_[123]|COL_[123]|159|357)$/;

// One round against the level 1 CPU: player one takes the first free cell the canvas
// shows each turn, until a line or a full board ends the round. Resolves with the
// mode's counters as stored afterwards.
export async function level1Round(game, how = 'mouse') {
  const from = game.log.length;
  for (let move = 0; move < 5; move++) {
    const cells = cellsShown(await game.shot());
    const free = cells.indexOf(0, 1);
    const ended = game.log.slice(from).some((line) => LINE_NAMES.test(line)) || free < 0;
    if (ended) break;
    assert.ok(cells.includes(2), `the CPU has moved before player one's move ${move + 1}: ${cells}`);
    await tapCell(game, free, how);
    await game.seconds(1);  // the CPU answers 0.5 s after a move
  }
  await game.seconds(0.2);
  return storeEntries(await game.store());
}

// A key press (Playwright's names: "Enter", "ArrowLeft", " ", "Shift+Tab"), then
// `frames` frames.
export async function key(game, name, frames = 2) {
  await game.page.keyboard.press(name);
  await game.step(frames);
}

// The game's element that has the page's focus, by its name; null when none has.
export function focusedName(game) {
  return game.page.evaluate(() => {
    const element = document.activeElement;
    return element && element.closest('#access') ? element.getAttribute('aria-label') : null;
  });
}

// Presses Tab until the named element has the focus.
export async function tabTo(game, name) {
  for (let presses = 0; presses < 12; presses++) {
    if ((await focusedName(game)) === name) return;
    await key(game, 'Tab');
  }
  assert.fail(`Tab never reached "${name}"`);
}

export {Game};
