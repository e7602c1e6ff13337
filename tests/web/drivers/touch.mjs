// Touches made in the page itself: TouchEvents dispatched on the canvas, as a phone's
// browser sends them (where Touch cannot be constructed, as in WebKit, the event's
// lists hold plain touches; where there is no TouchEvent, as in desktop Firefox, an
// event of the same type and fields). Each resolves with whether the game took the event
// (its default prevented: a phone then makes up no mouse events from the touch).

// In the page: `events` is a list of {type, touches, changed}, each finger {id, x, y}
// in CSS pixels of the viewport; `touches` are the fingers down after the event.
function dispatchTouchEvents(events) {
  const canvas = document.getElementById('canvas');
  const fieldsOf = ({id, x, y}) => ({identifier: id, target: canvas, clientX: x, clientY: y, pageX: x + scrollX,
                                      pageY: y + scrollY, screenX: x, screenY: y, radiusX: 1, radiusY: 1, force: 1});
  const constructible = (() => {
    try {
      return new Touch(fieldsOf({id: 0, x: 0, y: 0})) && true;
    } catch {
      return false;
    }
  })();
  const real = typeof TouchEvent === 'function' && constructible;
  const touch = (finger) => (real ? new Touch(fieldsOf(finger)) : fieldsOf(finger));
  return events.map(({type, touches, changed}) => {
    const lists = {touches: touches.map(touch), targetTouches: touches.map(touch), changedTouches: changed.map(touch)};
    let event;
    if (real) {
      event = new TouchEvent(type, {bubbles: true, cancelable: true, composed: true, ...lists});
    } else {
      const Kind = typeof TouchEvent === 'function' ? TouchEvent : Event;
      event = new Kind(type, {bubbles: true, cancelable: true, composed: true});
      for (const [name, list] of Object.entries(lists)) Object.defineProperty(event, name, {value: list});
    }
    return !canvas.dispatchEvent(event);
  });
}

export function dispatchTouches(page, events) {
  return page.evaluate(dispatchTouchEvents, events);
}

// One finger down and up at a point.
export function dispatchTap(page, {x, y}, id = 1) {
  const finger = {id, x, y};
  return dispatchTouches(page, [{type: 'touchstart', touches: [finger], changed: [finger]},
                                {type: 'touchend', touches: [], changed: [finger]}]);
}
