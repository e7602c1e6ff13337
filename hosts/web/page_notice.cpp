/*
 * Puts notices into one box on the page, made at the first notice and reused after; its button
 * only hides it, so the next notice shows the earlier lines again too.
 */
#include "hosts/web/page_notice.h"

#include <emscripten.h>

namespace web {
namespace {

EM_JS(void, page_notice, (const char* text), {
    let box = document.getElementById('notice');
    if (!box) {
        box = document.createElement('div');
        box.id = 'notice';
        box.setAttribute('role', 'status');
        const close = document.createElement('button');
        close.type = 'button';
        close.textContent = 'OK';
        close.addEventListener('click', () => { box.hidden = true; });
        // The button stays the last child: each line is inserted just before it, oldest first.
        box.appendChild(close);
        document.body.appendChild(box);
    }
    const line = document.createElement('p');
    line.textContent = UTF8ToString(text);
    box.insertBefore(line, box.lastChild);
    box.hidden = false;
});

}  // namespace

void showPageNotice(const std::string& sentence) { page_notice(sentence.c_str()); }

}  // namespace web
