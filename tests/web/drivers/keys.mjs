// A key press named as Playwright names it ("Enter", "ArrowLeft", " ", "Shift+Tab"):
// the modifiers held, then the key.
export function keyChord(name) {
  const parts = name.length > 1 ? name.split('+') : [name];
  return {modifiers: parts.slice(0, -1), key: parts.at(-1)};
}
