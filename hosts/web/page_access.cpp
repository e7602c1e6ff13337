#include "hosts/web/page_access.h"

#include <emscripten.h>

#include <string>

#include "hosts/web/input.h"

namespace web {
namespace {

// The layer over the canvas and the live region, and the page's side of the focus:
// focus and blur of an element tell the game (unless the game itself moves the
// focus), a click on one presses it (only a screen reader clicks them: they take no
// pointer events).
EM_JS(void, access_install, (Input* input), {
    const canvas = document.getElementById("canvas");
    const layer = document.createElement("div");
    layer.id = "access";
    const live = document.createElement("div");
    live.id = "access-live";
    live.setAttribute("role", "status");
    live.setAttribute("aria-live", "polite");
    canvas.setAttribute("aria-hidden", "true");
    canvas.after(layer, live);
    const state = {layer, live, byId: new Map(), seen: new Set(), index: 0, syncing: false};
    Module.pageAccess = state;
    window.noughts.announced = [];
    const idOf = (element) => Number((element && element.dataset && element.dataset.id) || 0);
    layer.addEventListener("focusin", (event) => {
        if (!state.syncing) Module["_web_access_focused"](input, idOf(event.target));
    });
    layer.addEventListener("focusout", (event) => {
        if (state.syncing || (event.relatedTarget && layer.contains(event.relatedTarget))) return;
        Module["_web_access_focused"](input, 0);
    });
    layer.addEventListener("click", (event) => {
        const target = event.target.closest("[data-id]");
        if (!target) return;
        event.preventDefault();
        Module["_web_access_pressed"](input, idOf(target));
    });
    // The layer covers the canvas; the elements are placed in shares of it.
    state.place = () => {
        const box = canvas.getBoundingClientRect();
        layer.style.left = box.left + "px";
        layer.style.top = box.top + "px";
        layer.style.width = box.width + "px";
        layer.style.height = box.height + "px";
    };
    // Read before a frame is drawn, when the page is laid out anyway: never in the
    // middle of a game frame, which would force a layout there. Placed at once here,
    // before any element is in it, so that nothing in it moves with it later.
    const placeSoon = () => requestAnimationFrame(state.place);
    window.addEventListener("resize", placeSoon);
    state.place();
});

EM_JS(void, access_begin, (), {
    const state = Module.pageAccess;
    state.syncing = true;
    state.seen = new Set();
    state.index = 0;
});

// One element in reading order; roles as engine::AccessRole numbers them (1 text,
// 3 switch, the rest buttons).
EM_JS(void, access_item, (double id, int role, const char* label, int on, int enabled, double left, double top,
                          double width, double height), {
    const state = Module.pageAccess;
    const kind = role === 1 ? "text" : "press";
    let element = state.byId.get(id);
    if (element && element.dataset.kind !== kind) {
        element.remove();
        element = null;
    }
    if (!element) {
        element = document.createElement(kind === "text" ? "div" : "button");
        if (kind === "text") element.className = "text";
        else element.type = "button";
        element.dataset.id = String(id);
        element.dataset.kind = kind;
        state.byId.set(id, element);
    }
    const name = UTF8ToString(label);
    if (kind === "text") {
        if (element.textContent !== name) {
            const words = document.createElement("span");
            words.textContent = name;
            element.replaceChildren(words);
        }
    } else {
        element.setAttribute("aria-label", name);
        if (role === 3) {
            element.setAttribute("role", "switch");
            element.setAttribute("aria-checked", on ? "true" : "false");
        }
        element.tabIndex = enabled ? 0 : -1;
        if (enabled) element.removeAttribute("aria-disabled");
        else element.setAttribute("aria-disabled", "true");
    }
    const box = [left, top, width, height].join(" ");
    if (element.dataset.box !== box) {
        element.dataset.box = box;
        // Moved by a transform, which is no layout shift: the box stays at the layer's
        // corner and is moved by shares of its own size (the layer's shares scaled).
        const along = (at, size) => (size > 0 ? (at / size) * 100 : 0) + "%";
        element.style.width = width * 100 + "%";
        element.style.height = height * 100 + "%";
        element.style.transform = "translate(" + along(left, width) + ", " + along(top, height) + ")";
    }
    const at = state.layer.children[state.index];
    if (at !== element) state.layer.insertBefore(element, at || null);
    state.index += 1;
    state.seen.add(id);
});

// Drops what is no longer listed, then puts the page's focus where the game's is.
EM_JS(void, access_end, (double focusId), {
    const state = Module.pageAccess;
    const gone = [];
    state.byId.forEach((element, id) => {
        if (!state.seen.has(id)) gone.push(id);
    });
    for (const id of gone) {
        state.byId.get(id).remove();
        state.byId.delete(id);
    }
    const wanted = focusId ? state.byId.get(focusId) : null;
    const active = document.activeElement;
    if (wanted && active !== wanted) wanted.focus({preventScroll: true});
    if (!wanted && active && state.layer.contains(active)) active.blur();
    state.syncing = false;
});

// What one frame announces replaces what the live region held, as one line in the
// order said: a screen reader reads the region once the frame's task is over, so
// lines put in one after the other would leave only the last to be heard. The line
// is a new node each time, so that the same words said twice are said twice.
EM_JS(void, access_say, (const char* text), {
    const words = UTF8ToString(text);
    const line = document.createElement("p");
    line.textContent = words;
    Module.pageAccess.live.replaceChildren(line);
});

EM_JS(void, access_heard, (const char* text), { window.noughts.announced.push(UTF8ToString(text)); });

double idOf(const engine::AccessItem* item) { return item ? static_cast<double>(item->id) : 0; }

}  // namespace

void PageAccess::install() {
    access_install(&input_);
    installed_ = true;
}

const std::vector<engine::AccessItem>& PageAccess::listed() const { return input_.focus().items(); }

void PageAccess::sync(const std::vector<Box>& boxes) {
    if (!installed_) return;
    common::KeyFocus& focus = input_.focus();
    std::string line;
    for (const std::string& said : focus.takeAnnouncements()) {
        access_heard(said.c_str());
        line += (line.empty() ? "" : " ") + said;
    }
    if (!line.empty()) access_say(line.c_str());
    std::uintptr_t focusId = focus.focused() ? focus.focused()->id : 0;
    if (listed() == shownItems_ && boxes == shownBoxes_ && focusId == shownFocus_) return;
    access_begin();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const engine::AccessItem& item = listed()[i];
        access_item(static_cast<double>(item.id), static_cast<int>(item.what.role), item.what.label.c_str(),
                    item.what.on, item.enabled, boxes[i].left, boxes[i].top, boxes[i].width, boxes[i].height);
    }
    access_end(idOf(focus.focused()));
    shownItems_ = listed();
    shownBoxes_ = boxes;
    shownFocus_ = focusId;
}

}  // namespace web

extern "C" {
EMSCRIPTEN_KEEPALIVE void web_access_focused(web::Input* input, double id) {
    input->focusedByPage(static_cast<std::uintptr_t>(id));
}
EMSCRIPTEN_KEEPALIVE void web_access_pressed(web::Input* input, double id) {
    input->pressedByPage(static_cast<std::uintptr_t>(id));
}
}
