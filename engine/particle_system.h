// A particle system from a particle file: a plist-style XML dictionary with these
// keys (design units, seconds, degrees; 0 degrees points right, 90 up):
//   texture (string, required)         maxParticles (integer)
//   emissionRate (per second)          duration (seconds of emission, -1 endless)
//   life, lifeVariance                 speed, speedVariance
//   angle, angleVariance               gravityX, gravityY
//   positionVarianceX, positionVarianceY   (birth area around the emitter)
//   startSize, startSizeVariance, endSize, endSizeVariance   (diameters)
//   startSpin, endSpin                 (rotation over a particle's life)
//   startColor, endColor, startColorVariance, endColorVariance  ("r g b a", 0..1)
//   additive (true/false: additive blending)
// Each value is clamped to a sane range as it is read (at most 10,000 particles and
// 10,000 a second); text that is no decimal number leaves the value's default. One
// frame never emits more particles than the system holds.
// Particles live in the system's own space. A finished system (its emission over and
// its last particle dead) frees its particles and is inert: its parent keeps it among
// its retired children, where the frame loop no longer visits it. Effects draw from a generator of their own, so they never
// consume the game's random values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {

struct Texture;

struct ParticleConfig {
    std::string texture;
    int maxParticles = 100;
    float emissionRate = 10, duration = -1;
    float life = 1, lifeVariance = 0, speed = 0, speedVariance = 0;
    float angle = 90, angleVariance = 0, gravityX = 0, gravityY = 0;
    float positionVarianceX = 0, positionVarianceY = 0;
    float startSize = 16, startSizeVariance = 0, endSize = 16, endSizeVariance = 0;
    float startSpin = 0, endSpin = 0;
    float startColor[4] = {1, 1, 1, 1}, endColor[4] = {1, 1, 1, 0};
    float startColorVariance[4] = {0, 0, 0, 0}, endColorVariance[4] = {0, 0, 0, 0};
    bool additive = false;

    // Null when the file cannot be read or is not a particle dictionary (said in the log
    // once, with the reason); kept by file name.
    static std::shared_ptr<const ParticleConfig> load(const std::string& file);
    // The effect a particle file's bytes describe; null when they are no particle dictionary.
    static std::shared_ptr<const ParticleConfig> parse(const std::string& xml);
};

// Restarts the effects' own random sequence, so that a new game plays its effects as
// the first one did (the director's reset calls it).
void resetEffectsRandom();

class ParticleSystem : public Node {
public:
    // A system of the given file; an unreadable file gives a system that shows nothing.
    static std::unique_ptr<ParticleSystem> create(const std::string& file);
    ParticleSystem(std::string file, std::shared_ptr<const ParticleConfig> config);

    ~ParticleSystem() override;

    const std::string& file() const { return *file_; }
    bool isFinished() const { return !emitter_; }
    size_t particleCount() const;

    void update(float dt) override;
    void draw(DrawList& list, const Affine& toWorld) const override;
    bool isAnimating() const override { return emitter_ || Node::isAnimating(); }
    bool isInert() const override { return !emitter_; }

private:
    // Everything a running system needs; freed when it finishes, so that the
    // finished systems a scene keeps cost little memory.
    struct Emitter;

    const std::string* file_;  // shared by every system of the file
    const Texture* texture_ = nullptr;
    std::unique_ptr<Emitter> emitter_;
};

}  // namespace engine
