// The back key along the scene flow: Escape, Backspace and the browser's own back
// button each take the player one scene back, as the phone's back key does. On the
// main menu the back key is the activity's: the keys leave the game as it is, and the
// browser's back button leaves the page for the one the player came from.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, withGame, withGameAfterAnotherPage, CAME_FROM, assertClean} from './harness.mjs';
import {menuInPlace, press, sceneShown} from './flows.mjs';

const shared = sharedBrowser({before, after});

const BACK_KEYS = {
  Escape: (game) => game.page.keyboard.press('Escape'),
  Backspace: (game) => game.page.keyboard.press('Backspace'),
};
const browserBack = (game) => game.page.goBack({waitUntil: 'commit'});

// Each walk: the buttons pressed from the main menu, then the scenes that each back
// leads to in turn.
const WALKS = [
  {presses: ['onePlayer'], first: 'levels', backs: ['menu']},
  {presses: ['twoPlayers'], first: 'board', backs: ['menu']},
  {presses: ['onePlayer', 'level1'], first: 'level1', backs: ['levels', 'menu']},
];

async function backAndSettle(game, back) {
  await back(game);
  await game.seconds(1);
  return sceneShown(await game.shot());
}

async function walkBack(game, back, name) {
  for (const {presses, first, backs} of WALKS) {
    await menuInPlace(game);
    for (const button of presses) {
      await press(game, button);
      await game.seconds(1.5);
    }
    assert.equal(sceneShown(await game.shot()), first);
    for (const expected of backs) {
      assert.equal(await backAndSettle(game, back), expected, `${name} from ${presses.join(', ')}`);
    }
  }
}

for (const [keyName, back] of Object.entries(BACK_KEYS)) {
  test(`${keyName} walks back along the scene flow and leaves the main menu as it is`, async () => {
    await withGame(shared.browser, shared.url, {}, async (game) => {
      const site = game.page.url();
      await walkBack(game, back, keyName);
      for (let again = 0; again < 2; again++) {
        assert.equal(await backAndSettle(game, back), 'menu', 'the main menu stays');
      }
      assert.equal(game.page.url(), site, 'the page is still the game');
      await press(game, 'twoPlayers');
      await game.seconds(1);
      assert.equal(sceneShown(await game.shot()), 'board', 'and still plays');
    });
  });
}

test('the browser back button walks back along the scene flow, then leaves the page from the main menu', async () => {
  await withGameAfterAnotherPage(shared.browser, shared.url, async (game) => {
    await walkBack(game, browserBack, 'the browser back button');
    await game.page.goBack({waitUntil: 'commit'});
    await game.page.waitForURL(CAME_FROM);
    assertClean(game);

    await game.page.goForward();  // back to the game: its back button works again
    await game.ready();
    await walkBack(game, browserBack, 'the browser back button, coming back');
    await game.page.goBack({waitUntil: 'commit'});
    await game.page.waitForURL(CAME_FROM);
  });
});
