/*
 * Runs particle effects as scene nodes: reads a plist dictionary into a clamped ParticleConfig,
 * simulates the particles and turns them into textured draw items. ParticleSystem::create takes
 * the config from a cache keyed by file name and gives it to an Emitter of the system's own.
 * update drives Emitter::step, which ages, removes and then emits particles; draw reads what the
 * last step left. The Emitter exists only while there is something to run, so a null emitter_
 * means finished. Random values come from one generator shared by all systems, so they depend on
 * the order in which systems are updated.
 */
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/resources.h"
#include "engine/texture.h"

namespace engine {
namespace {

// Fixed, so that the same systems updated in the same order with the same time steps get the same
// random values in every run.
constexpr std::uint32_t kEffectsSeed = 20261222u;

// One sequence for all emitters: a particle born in one system shifts the values that the next
// birth gets, in whichever system it happens.
std::minstd_rand& effectsGenerator() {
    static std::minstd_rand generator(kEffectsSeed);
    return generator;
}

// The sane range of each value a particle file gives: far beyond what an effect
// needs, small enough that no product or conversion of them overflows.
struct Range {
    float low, high;
};
constexpr Range kCountRange{0, 10000};           // particles, particles per second
constexpr Range kDurationRange{-1, 86400};       // seconds; negative: endless
constexpr Range kLifeRange{0, 3600};             // seconds
constexpr Range kLifeVarianceRange{-3600, 3600};
constexpr Range kLengthRange{-1e5f, 1e5f};       // design units, per second, per second squared
constexpr Range kAngleRange{-36000, 36000};      // degrees
constexpr Range kColorRange{0, 1};
constexpr Range kColorVarianceRange{-1, 1};

// The sign and the power of ten of the first significant digit of the number that
// leads a text ("-0.05": negative, -2; "12e3": 4); none when it has no digit but
// zeros. Exponents are capped far beyond any float.
struct Magnitude {
    bool negative;
    long power;
};

// Works on the text alone, without converting it, so no exponent, however long, can overflow here.
// Trailing text is ignored.
std::optional<Magnitude> magnitudeOf(const std::string& text) {
    constexpr long kCap = 100000;
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos) return std::nullopt;
    Magnitude magnitude{text[i] == '-', 0};
    if (text[i] == '-' || text[i] == '+') ++i;
    auto isDigit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    // firstSignificant is an index among the digits alone, leading zeros included and the point
    // left out; -1 means that only zeros were seen.
    long beforePoint = 0, digits = 0, firstSignificant = -1;
    for (bool point = false; isDigit(i) || (!point && i < text.size() && text[i] == '.'); ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        if (firstSignificant < 0 && text[i] != '0') firstSignificant = digits;
        ++digits;
        if (!point) ++beforePoint;
    }
    if (firstSignificant < 0) return std::nullopt;
    // "0.05" has one digit before the point and its first significant digit at index 2: 1 - 1 - 2
    // = -2. "12" gives 2 - 1 - 0 = 1.
    magnitude.power = std::min(beforePoint, kCap) - 1 - std::min(firstSignificant, kCap);
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t at = i + 1;
        bool negativeExponent = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        long exponent = 0;
        // Capping at each digit keeps the product at about a million at most, which fits even a
        // 32-bit long.
        for (; isDigit(at); ++at) exponent = std::min(kCap, exponent * 10 + (text[at] - '0'));
        magnitude.power += negativeExponent ? -exponent : exponent;
    }
    return magnitude;
}

// Reads the leading number with a point as the decimal mark, whatever the global locale is; under
// a locale with decimal commas "0.5" could stop at the 0. Text after the number is not looked at,
// so "12 3" reads as 12. Use value only when the result is true.
template <typename Number>
bool readClassic(const std::string& text, Number& value) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return static_cast<bool>(in >> value);
}

// A decimal number as the file writes it; none for other text ("inf", "nan" and hex
// included, which standard libraries read differently). A number beyond a float's
// range reads as an infinity of its sign, which the range then clamps; one below the
// smallest normal float reads as 0. The C++ libraries report a float's underflow and
// overflow differently, so the text's magnitude decides those cases before any
// conversion, and the library only converts numbers well inside a float's range.
std::optional<float> parseNumber(const std::string& text) {
    if (text.find_first_not_of("0123456789+-.eE \t\r\n") != std::string::npos) return std::nullopt;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr int kTiniest = std::numeric_limits<float>::min_exponent10 - 1;  // -38: converted, then compared
    auto magnitude = magnitudeOf(text);
    // "1e-50" ends here with power -50. A text of zeros has no magnitude, passes both tests and is
    // converted below as a plain 0.
    if (magnitude && magnitude->power < kTiniest) return 0.0f;
    if (magnitude && magnitude->power > std::numeric_limits<float>::max_exponent10) {
        return magnitude->negative ? -kInfinity : kInfinity;
    }
    double wide = 0;
    if (!readClassic(text, wide)) return std::nullopt;
    // Power -38 straddles the smallest normal float, about 1.175e-38: "1.1e-38" becomes 0 here,
    // while "1.2e-38" goes on to the float conversion.
    if (std::fabs(wide) < static_cast<double>(std::numeric_limits<float>::min())) return 0.0f;
    float value = 0;
    if (readClassic(text, value)) return value;
    // "3.5e38" gets here: its power of 38 passes the test above and a double holds it, but it
    // exceeds the largest float, about 3.4e38.
    return wide < 0 ? -kInfinity : kInfinity;  // rounds past the largest float
}

// The clamp turns the infinities of parseNumber into the range's ends: a duration of "1e50"
// becomes 86400. It could not repair a NaN, which is why parseNumber must not return one.
std::optional<float> numberIn(const std::string& text, Range range) {
    auto value = parseNumber(text);
    if (!value) return std::nullopt;
    return std::clamp(*value, range.low, range.high);
}

// A missing key or unreadable text leaves out as it was, so the caller's default stands.
void readNumber(const PlistDict& dict, const char* key, float& out, Range range) {
    auto found = dict.find(key);
    if (found == dict.end()) return;
    if (auto value = numberIn(found->second, range)) out = *value;
}

// "r g b a": all four numbers or none.
void readColor(const PlistDict& dict, const char* key, float (&out)[4], Range range) {
    auto found = dict.find(key);
    if (found == dict.end()) return;
    std::istringstream in(found->second);
    // Collected apart from out, so that a bad third number cannot leave a colour half replaced.
    // Anything after the fourth number is ignored.
    float parts[4];
    for (float& part : parts) {
        std::string text;
        if (!(in >> text)) return;
        auto value = numberIn(text, range);
        if (!value) return;
        part = *value;
    }
    std::copy(parts, parts + 4, out);
}

}  // namespace

// Restarts the sequence for the births that follow; particles already alive keep the values they
// were born with.
void resetEffectsRandom() { effectsGenerator().seed(kEffectsSeed); }

// Returns null when the file cannot be read or parsed. That null is cached too, so a bad file is
// read and warned about once, and later calls get null at once. Entries are never dropped, so a
// file changed while the program runs is not read again.
std::shared_ptr<const ParticleConfig> ParticleConfig::load(const std::string& file) {
    static std::map<std::string, std::shared_ptr<const ParticleConfig>> cache;
    if (auto found = cache.find(file); found != cache.end()) return found->second;
    std::string xml, problem;
    std::shared_ptr<const ParticleConfig> config;
    if (!readResource(file, xml, problem)) {
        logPrint(LogPriority::Warn, kEngineLogTag, "cannot read particle file %s", problem.c_str());
    } else if (!(config = parse(xml))) {
        logPrint(LogPriority::Warn, kEngineLogTag, "particle file %s is not a particle dictionary", file.c_str());
    }
    cache[file] = config;
    return config;
}

// Only the texture is required: without that key the result is null. Every other value that is
// missing or unreadable keeps the default of ParticleConfig.
std::shared_ptr<const ParticleConfig> ParticleConfig::parse(const std::string& xml) {
    std::optional<PlistDict> dict = parsePlistDict(xml);
    std::shared_ptr<ParticleConfig> config;
    if (dict && dict->count("texture")) {
        config = std::make_shared<ParticleConfig>();
        config->texture = dict->at("texture");
        // An int field, so it takes a detour through a float to share readNumber. The clamp to
        // 0..10000 comes before the cast, which keeps the cast defined; "12.9" becomes 12.
        float maxParticles = static_cast<float>(config->maxParticles);
        readNumber(*dict, "maxParticles", maxParticles, kCountRange);
        config->maxParticles = static_cast<int>(maxParticles);
        // Each row ties a key to its float field and its range, so a new float value needs just
        // one more row here.
        const std::tuple<const char*, float ParticleConfig::*, Range> numbers[] = {
            {"emissionRate", &ParticleConfig::emissionRate, kCountRange},
            {"duration", &ParticleConfig::duration, kDurationRange},
            {"life", &ParticleConfig::life, kLifeRange},
            {"lifeVariance", &ParticleConfig::lifeVariance, kLifeVarianceRange},
            {"speed", &ParticleConfig::speed, kLengthRange},
            {"speedVariance", &ParticleConfig::speedVariance, kLengthRange},
            {"angle", &ParticleConfig::angle, kAngleRange},
            {"angleVariance", &ParticleConfig::angleVariance, kAngleRange},
            {"gravityX", &ParticleConfig::gravityX, kLengthRange},
            {"gravityY", &ParticleConfig::gravityY, kLengthRange},
            {"positionVarianceX", &ParticleConfig::positionVarianceX, kLengthRange},
            {"positionVarianceY", &ParticleConfig::positionVarianceY, kLengthRange},
            {"startSize", &ParticleConfig::startSize, kLengthRange},
            {"startSizeVariance", &ParticleConfig::startSizeVariance, kLengthRange},
            {"endSize", &ParticleConfig::endSize, kLengthRange},
            {"endSizeVariance", &ParticleConfig::endSizeVariance, kLengthRange},
            {"startSpin", &ParticleConfig::startSpin, kAngleRange},
            {"endSpin", &ParticleConfig::endSpin, kAngleRange},
        };
        for (auto [key, member, range] : numbers) readNumber(*dict, key, (*config).*member, range);
        readColor(*dict, "startColor", config->startColor, kColorRange);
        readColor(*dict, "endColor", config->endColor, kColorRange);
        readColor(*dict, "startColorVariance", config->startColorVariance, kColorVarianceRange);
        readColor(*dict, "endColorVariance", config->endColorVariance, kColorVarianceRange);
        auto additive = dict->find("additive");
        // Only the exact text "true" turns it on; a missing key or other text turns it off,
        // whatever the default was.
        config->additive = additive != dict->end() && additive->second == "true";
    }
    return config;
}

namespace {

// One live particle, in the node's own space. Size, spin and colour are stored as their values at
// birth and at the end of life; draw blends between them by age / life, so only age, velocity and
// position change after birth.
struct Particle {
    Vec2 position, velocity;
    float age, life, startSize, endSize, spin0, spin1;
    float color0[4], color1[4];
};

// Spreads base evenly by up to variance either way: 10 with variance 2 gives 8 to 12, and a
// negative variance spans the same width. A zero variance takes nothing from the generator, so
// making one nonzero shifts all the random values after it.
float vary(float base, float variance) {
    if (variance == 0) return base;
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    return base + variance * spread(effectsGenerator());
}

// The order of the vary calls decides which random value each property gets; reordering them
// changes how every effect with variances looks for the same seed.
Particle birth(const ParticleConfig& c) {
    Particle p{};
    p.position = {vary(0, c.positionVarianceX), vary(0, c.positionVarianceY)};
    double angle = vary(c.angle, c.angleVariance) * std::numbers::pi / 180.0;
    float speed = vary(c.speed, c.speedVariance);
    p.velocity = {speed * static_cast<float>(std::cos(angle)), speed * static_cast<float>(std::sin(angle))};
    // The lower bound keeps life above zero, since draw divides by it, even when the variance
    // exceeds the base.
    p.life = std::max(0.01f, vary(c.life, c.lifeVariance));
    p.startSize = std::max(0.0f, vary(c.startSize, c.startSizeVariance));
    p.endSize = std::max(0.0f, vary(c.endSize, c.endSizeVariance));
    p.spin0 = c.startSpin;
    p.spin1 = c.endSpin;
    for (int i = 0; i < 4; ++i) {
        p.color0[i] = std::clamp(vary(c.startColor[i], c.startColorVariance[i]), 0.0f, 1.0f);
        p.color1[i] = std::clamp(vary(c.endColor[i], c.endColorVariance[i]), 0.0f, 1.0f);
    }
    return p;
}

// The pointer stays valid because a std::set does not move its elements on insertion and nothing
// is erased here. Systems of the same file share one string.
const std::string* internedName(const std::string& file) {
    static std::set<std::string> names;
    return &*names.insert(file).first;
}

}  // namespace

struct ParticleSystem::Emitter {
    std::shared_ptr<const ParticleConfig> config;
    std::vector<Particle> particles;
    // emitDebt is the number of particles owed, with its fraction carried between steps. At 50 per
    // second and 1/60 second steps it grows by 0.83: the first step emits none, the second reaches
    // 1.67, emits one and keeps 0.67.
    float elapsed = 0, emitDebt = 0;

    // Advances the particles and emits new ones; false once the system is over.
    bool step(float dt) {
        const ParticleConfig& c = *config;
        for (Particle& p : particles) {
            p.age += dt;
            // Velocity first, then position with the new velocity: from rest, a gravity of -100
            // and a dt of 0.1 give a velocity of -10 and a move of -1 in the same step.
            p.velocity = p.velocity + Vec2{c.gravityX, c.gravityY} * dt;
            p.position = p.position + p.velocity * dt;
        }
        // Removed before births, so the dead free their places at once and draw sees only
        // particles with age below life.
        std::erase_if(particles, [](const Particle& p) { return p.age >= p.life; });
        elapsed += dt;
        // Past its duration the system emits nothing more but lives on until its last particle
        // dies. The step that reaches the duration emits nothing either, so a duration of 0 never
        // emits. A negative one skips this test.
        if (c.duration >= 0 && elapsed >= c.duration) return !particles.empty();
        emitDebt += c.emissionRate * dt;
        // Debt is paid even when the system is full, so a full system does not save up a burst for
        // later. Births come after the ageing above, so a new particle is first drawn at age 0.
        // The bound on due limits the work of one long frame.
        for (int due = 0; emitDebt >= 1 && due < c.maxParticles; emitDebt -= 1, ++due) {
            if (static_cast<int>(particles.size()) < c.maxParticles) particles.push_back(birth(c));
        }
        if (emitDebt >= 1) emitDebt = 0;  // more than the system holds in one frame: the rest is dropped
        return true;
    }
};

// Gives a node even when the file fails to load; such a node has no emitter and shows nothing.
std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    return std::make_unique<ParticleSystem>(file, ParticleConfig::load(file));
}

ParticleSystem::ParticleSystem(std::string file, std::shared_ptr<const ParticleConfig> config)
    : file_(internedName(file)) {
    setAnchorPoint({0.5f, 0.5f});
    if (!config) return;  // nothing to show: finished from the start
    texture_ = TextureCache::instance().get(config->texture);
    emitter_ = std::make_unique<Emitter>();
    emitter_->config = std::move(config);
}

// Defined here because destroying emitter_ needs the complete Emitter, which only this source
// defines.
ParticleSystem::~ParticleSystem() = default;

size_t ParticleSystem::particleCount() const { return emitter_ ? emitter_->particles.size() : 0; }

// Dropping the emitter ends the effect for good and frees its particles; the node itself stays in
// the tree and still runs its actions.
void ParticleSystem::update(float dt) {
    Node::update(dt);
    if (emitter_ && !emitter_->step(dt)) emitter_.reset();
}

void ParticleSystem::draw(DrawList& list, const Affine& toWorld) const {
    if (!emitter_ || opacity() == 0) return;
    // A texture without a size counts as 1 by 1, so that the scales below do not divide by zero.
    float w = texture_->size.width > 0 ? texture_->size.width : 1;
    float h = texture_->size.height > 0 ? texture_->size.height : 1;
    for (const Particle& p : emitter_->particles) {
        float t = p.age / p.life;
        float size = p.startSize + (p.endSize - p.startSize) * t;
        if (size <= 0) continue;
        // Blends one colour channel by age and rounds it to a byte: from 1 to 0 at t = 0.25 gives
        // 0.75, which becomes 191.
        auto channel = [&](int i) {
            float v = p.color0[i] + (p.color1[i] - p.color0[i]) * t;
            return static_cast<std::uint8_t>(std::lround(255 * std::clamp(v, 0.0f, 1.0f)));
        };
        double spin = (p.spin0 + (p.spin1 - p.spin0) * t) * std::numbers::pi / 180.0;
        auto cosine = static_cast<float>(std::cos(spin)), sine = static_cast<float>(std::sin(spin));
        // Separate scales make each particle a square of side size, whatever the texture's shape:
        // a 64 by 32 texture at size 16 gets 0.25 and 0.5.
        float sx = size / w, sy = size / h;
        // Centre the texture on the particle, rotate clockwise, scale to its size.
        Affine local{cosine * sx, -sine * sx, sine * sy, cosine * sy, p.position.x, p.position.y};
        // Subtracts where the matrix sends the texture's middle, so the middle lands on the
        // particle. With that 64 by 32 texture and no spin, both tx and ty move back by 8. It must
        // use the rotated a to d, or a spinning particle would circle its position.
        local.tx -= local.a * w / 2 + local.c * h / 2;
        local.ty -= local.b * w / 2 + local.d * h / 2;
        DrawItem item;
        item.kind = DrawItem::Kind::Image;
        item.texture = texture_;
        // Particle positions are relative to the node, so moving the node carries along the
        // particles already in flight.
        item.transform = toWorld * local;
        item.size = {w, h};
        item.color = {channel(0), channel(1), channel(2),
                      static_cast<std::uint8_t>(channel(3) * opacity() / 255)};
        item.additive = emitter_->config->additive;
        list.add(std::move(item));
    }
}

}  // namespace engine
