#include "hosts/web/resource_stream.h"

#include <GLES2/gl2.h>
#include <emscripten.h>

#include <algorithm>

#include "hosts/posix/asset_folder.h"

namespace web {
namespace {

// How many files are fetched at once: enough to keep a slow link busy between one
// answer and the next, few enough that the most wanted file gets most of it.
constexpr int kAtOnce = 3;

std::function<void()>& whenArrived() {
    static std::function<void()> arrived;
    return arrived;
}

// Module.stream: every file of the list by the name the game reads it by (a picture at
// density 2 as NAME@2x.png), with its state (1 waiting, 2 arrived, 3 failed, as State)
// and, for a picture, its size, opaque flag, reach and, once decoded, its ImageBitmap;
// the queue of wanted files; the fetches under way. (No destructuring in the head of a
// for-of loop: emcc's optimiser breaks it.)
EM_JS(void, stream_open, (int atOnce), {
    const tag = document.getElementById("site-resources");
    const list = tag ? JSON.parse(tag.textContent) : {pictures: {}, sounds: {}};
    const stream = Module.stream = {files: new Map(), queue: [], fetching: 0};
    for (const name of Object.keys(list.pictures)) {
        for (const density of Object.keys(list.pictures[name])) {
            const [width, height, opaque, reach, url] = list.pictures[name][density];
            const file = density === "1" ? name : name.slice(0, -".png".length) + "@" + density + "x.png";
            stream.files.set(file, {picture: true, url, width, height, opaque, reach, state: 1, asked: false, bitmap: null});
        }
    }
    for (const name of Object.keys(list.sounds)) {
        stream.files.set(name, {picture: false, url: list.sounds[name], state: 1, asked: false});
    }
    // Once every file the game will want is asked for and there, the page may keep them.
    stream.settled = () => {
        if (stream.density === undefined || stream.fetching > 0 || stream.queue.length > 0) return;
        const density = stream.density;
        stream.density = undefined;
        if (Module.onStreamed) Module.onStreamed(density);
    };
    const settle = (name, file, state) => {
        file.state = state;
        file.fetching = false;
        stream.fetching -= 1;
        stream.next();
        Module["_web_stream_arrived"]();
        stream.settled();
    };
    const fetchOne = (name, file) => {
        stream.fetching += 1;
        file.fetching = true;
        fetch(file.url).then((response) => {
            if (!response.ok) throw new Error("HTTP status " + response.status);
            return file.picture ? response.blob() : response.arrayBuffer();
        }).then((body) => {
            if (!file.picture) return FS.writeFile("/resources/" + name, new Uint8Array(body));
            return createImageBitmap(body, {premultiplyAlpha: "none", colorSpaceConversion: "none"})
                .then((bitmap) => { file.bitmap = bitmap; });
        }).then(() => settle(name, file, 2), (error) => {
            console.log("W/web: cannot load " + name + ": " + error.message);
            settle(name, file, 3);
        });
    };
    stream.next = () => {
        while (stream.fetching < atOnce && stream.queue.length > 0) {
            const name = stream.queue.shift();
            const file = stream.files.get(name);
            if (file.state === 1 && !file.fetching) fetchOne(name, file);
        }
    };
    stream.want = (name, urgent) => {
        const file = stream.files.get(name);
        if (!file || file.state !== 1 || file.fetching || (file.asked && !urgent)) return;
        const queued = stream.queue.indexOf(name);
        if (queued >= 0) stream.queue.splice(queued, 1);
        file.asked = true;
        if (urgent) stream.queue.unshift(name);
        else stream.queue.push(name);
    };
});

EM_JS(void, stream_want, (const char* name, int urgent), { Module.stream.want(UTF8ToString(name), urgent); });
EM_JS(void, stream_next, (), { Module.stream.next(); });

EM_JS(void, stream_all_wanted, (int density), {
    Module.stream.density = density;
    Module.stream.settled();
});

EM_JS(int, stream_state, (const char* name), {
    const file = Module.stream.files.get(UTF8ToString(name));
    return file ? file.state : 0;
});

// Whether the list has a picture of that name; its size, opaque flag and reach if so.
EM_JS(int, stream_picture_shape, (const char* name, int* size, float* reach), {
    const file = Module.stream.files.get(UTF8ToString(name));
    if (!file || !file.picture) return 0;
    HEAP32[size >> 2] = file.width;
    HEAP32[(size >> 2) + 1] = file.height;
    HEAP32[(size >> 2) + 2] = file.opaque;
    HEAPF32[reach >> 2] = file.reach;
    return 1;
});

// The names of the list whose names end with the suffix, each followed by a '/' (no
// name holds one), put in `out` when `capacity` holds them; returns their length.
EM_JS(int, stream_names, (const char* suffix, char* out, int capacity), {
    const end = UTF8ToString(suffix);
    const names = Array.from(Module.stream.files.keys()).filter((name) => name.endsWith(end));
    const text = names.map((name) => name + "/").join("");
    const length = lengthBytesUTF8(text);
    if (length < capacity) stringToUTF8(text, out, capacity);
    return length;
});

// Gives the bound texture the arrived picture's pixels, at width x height (its own
// size, or less when it is larger than the context's largest texture: drawn smaller on a
// canvas first), and lets the decoded copy go; false when there is none.
EM_JS(int, stream_upload, (const char* name, int width, int height), {
    const file = Module.stream.files.get(UTF8ToString(name));
    if (!file || !file.bitmap) return 0;
    let pixels = file.bitmap;
    if (pixels.width !== width || pixels.height !== height) {
        pixels = document.createElement("canvas");
        pixels.width = width;
        pixels.height = height;
        const context = pixels.getContext("2d");
        context.imageSmoothingQuality = "high";
        context.drawImage(file.bitmap, 0, 0, width, height);
    }
    GLctx.pixelStorei(GLctx.UNPACK_COLORSPACE_CONVERSION_WEBGL, GLctx.NONE);
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, pixels);
    GLctx.pixelStorei(GLctx.UNPACK_COLORSPACE_CONVERSION_WEBGL, GLctx.BROWSER_DEFAULT_WEBGL);
    file.bitmap.close();
    file.bitmap = null;
    file.uploaded = true;
    return 1;
});

EM_JS(void, stream_forget_textures, (), {
    for (const file of Module.stream.files.values()) {
        if (!file.uploaded) continue;
        file.uploaded = false;
        file.state = 1;
        file.asked = false;
        file.fetching = false;
    }
});

std::vector<std::string> streamedNames(std::string_view suffix) {
    const std::string end(suffix);
    std::string text(static_cast<size_t>(stream_names(end.c_str(), nullptr, 0)) + 1, '\0');
    stream_names(end.c_str(), text.data(), static_cast<int>(text.size()));
    std::vector<std::string> names;
    for (size_t at = 0, slash; (slash = text.find('/', at)) != std::string::npos; at = slash + 1) {
        names.push_back(text.substr(at, slash - at));
    }
    return names;
}

// The packed files, with the streamed ones listed too: a streamed sound can be read
// once it has arrived, a streamed picture's size is known before.
class StreamedAssets final : public engine::AssetReader {
public:
    explicit StreamedAssets(std::unique_ptr<engine::AssetReader> packed) : packed_(std::move(packed)) {}

    bool read(std::string_view file, std::string& bytes, std::string& problem) const override {
        return packed_->read(file, bytes, problem);
    }

    std::vector<std::string> list(std::string_view suffix) const override {
        std::vector<std::string> names = packed_->list(suffix);
        for (std::string& name : streamedNames(suffix)) names.push_back(std::move(name));
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }

    bool pictureSize(std::string_view file, engine::Size& size, std::string& problem) const override {
        int pixels[3] = {};
        float reach = 0;
        if (!stream_picture_shape(std::string(file).c_str(), pixels, &reach)) return packed_->pictureSize(file, size, problem);
        size = {static_cast<float>(pixels[0]), static_cast<float>(pixels[1])};
        return true;
    }

private:
    std::unique_ptr<engine::AssetReader> packed_;
};

}  // namespace

ResourceStream::ResourceStream(std::function<void()> arrived) {
    whenArrived() = std::move(arrived);
    stream_open(kAtOnce);
}

void ResourceStream::wantedAll(int density) { stream_all_wanted(density); }

std::unique_ptr<engine::AssetReader> ResourceStream::assets(std::string packedFolder) const {
    return std::make_unique<StreamedAssets>(posix::openAssetFolder(std::move(packedFolder)));
}

void ResourceStream::want(const std::vector<std::string>& files, bool urgent) {
    if (urgent) {
        for (auto file = files.rbegin(); file != files.rend(); ++file) stream_want(file->c_str(), 1);
    } else {
        for (const std::string& file : files) stream_want(file.c_str(), 0);
    }
    stream_next();
}

ResourceStream::State ResourceStream::state(const std::string& file) const {
    return static_cast<State>(stream_state(file.c_str()));
}

std::vector<std::string> ResourceStream::sounds() const { return streamedNames(".mp3"); }

std::optional<gles2::Pictures::Picture> ResourceStream::picture(const std::string& file) {
    int shape[3] = {};
    float reach = 0;
    if (!stream_picture_shape(file.c_str(), shape, &reach)) return gles2::Pictures::Picture{};
    switch (state(file)) {
        case State::Waiting:
            want({file}, true);
            return std::nullopt;
        case State::Arrived:
            break;
        default:
            return gles2::Pictures::Picture{};
    }
    // A picture larger than the context's largest texture (a 3x backdrop on an older
    // phone) is halved until it fits, as the window takes its first smaller copy that fits.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    gles2::Pictures::Picture made{0, shape[2] != 0, reach};
    made.width = shape[0];
    made.height = shape[1];
    while (largest > 0 && std::max(made.width, made.height) > largest) {
        made.width = (made.width + 1) / 2;
        made.height = (made.height + 1) / 2;
        ++made.halved;
    }
    made.texture = gles2::newTexture();
    if (made.texture && !stream_upload(file.c_str(), made.width, made.height)) {
        glDeleteTextures(1, &made.texture);
        made.texture = 0;
    }
    // Drawn small, a picture at a density above 1 is drawn from its smaller copies,
    // which the renderer makes from the texture when it first needs them.
    made.copiesDue = gles2::getsSmallerCopies(file);
    return made;
}

void ResourceStream::forgetTextures() { stream_forget_textures(); }

}  // namespace web

extern "C" {

// Called by the page each time a streamed file has arrived or failed.
EMSCRIPTEN_KEEPALIVE void web_stream_arrived() {
    if (web::whenArrived()) web::whenArrived()();
}

}  // extern "C"
