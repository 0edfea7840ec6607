#include "uSampleSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <vector>

namespace qr::content {

namespace {

constexpr int Rate = 44100;
constexpr float Tau = 2 * std::numbers::pi_v<float>;

enum class TTimbre { Bell, Marimba, Glass, FmBell, Pluck, Breath };

struct TNote {
    float Start;      // seconds
    float Frequency;  // Hz
    TTimbre Timbre;
    float Level;
    float Decay;  // seconds for the level to fall to 1/e
};

struct TSound {
    const char* Name;
    float Length;  // seconds
    std::vector<TNote> Notes;
};

// Partials as (frequency ratio, weight, decay factor): a struck metal bar,
// a wooden bar, and a clear glass.
struct TPartial {
    float Ratio, Weight, DecayFactor;
};
const std::vector<TPartial>& Partials(TTimbre timbre)
{
    static const std::vector<TPartial> bell{{1, 1, 1}, {2.76f, 0.45f, 0.55f}, {5.40f, 0.22f, 0.3f}, {8.93f, 0.1f, 0.18f}};
    static const std::vector<TPartial> marimba{{1, 1, 1}, {3.93f, 0.35f, 0.25f}, {9.54f, 0.08f, 0.1f}};
    static const std::vector<TPartial> glass{{1, 1, 1}, {2.0f, 0.12f, 0.7f}, {3.0f, 0.05f, 0.5f}};
    switch (timbre) {
    case TTimbre::Marimba: return marimba;
    case TTimbre::Glass: return glass;
    default: return bell;
    }
}

void AddNote(std::vector<float>& out, const TNote& note, std::uint32_t& seed)
{
    const auto first = static_cast<std::size_t>(note.Start * Rate);
    std::vector<float> string;  // the plucked string's delay line
    if (note.Timbre == TTimbre::Pluck) {
        string.resize(static_cast<std::size_t>(Rate / note.Frequency));
        for (float& s : string) {
            seed = seed * 1664525u + 1013904223u;
            s = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        }
    }
    float breathState = 0;
    for (std::size_t i = first; i < out.size(); ++i) {
        const float t = static_cast<float>(i - first) / Rate;
        const float attack = std::min(1.0f, t / 0.004f);
        const float envelope = attack * std::exp(-t / note.Decay) * note.Level;
        float v = 0;
        switch (note.Timbre) {
        case TTimbre::Pluck: {
            // Karplus-Strong: the averaged delay line rings at its length.
            const std::size_t k = (i - first) % string.size();
            v = string[k];
            string[k] = 0.996f * 0.5f * (string[k] + string[(k + 1) % string.size()]);
            break;
        }
        case TTimbre::FmBell: {
            const float index = 3.5f * std::exp(-t / (note.Decay * 0.4f));
            v = std::sin(Tau * note.Frequency * t + index * std::sin(Tau * note.Frequency * 1.4f * t));
            break;
        }
        case TTimbre::Breath: {
            // Noise through a one-pole filter that opens and closes, under a soft tone.
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            const float open = 0.02f + 0.25f * std::sin(std::numbers::pi_v<float> * std::min(t / 0.6f, 1.0f));
            breathState += open * (noise - breathState);
            v = 1.6f * breathState + 0.35f * std::sin(Tau * note.Frequency * t);
            break;
        }
        default:
            for (const TPartial& p : Partials(note.Timbre)) {
                const float vibrato = note.Timbre == TTimbre::Glass ? 1 + 0.003f * std::sin(Tau * 5.5f * t) : 1;
                v += p.Weight * std::exp(-t / (note.Decay * p.DecayFactor) + t / note.Decay) *
                     std::sin(Tau * note.Frequency * p.Ratio * vibrato * t);
            }
        }
        out[i] += v * envelope;
    }
}

std::string Le(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

bool WriteWav(const std::string& fileName, const std::vector<float>& samples)
{
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes = "RIFF" + Le(36 + dataSize, 4) + "WAVE" + "fmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) +
                        Le(Rate, 4) + Le(Rate * 2, 4) + Le(2, 2) + Le(16, 2) + "data" + Le(dataSize, 4);
    for (float s : samples)
        bytes += Le(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))), 2);
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

}  // namespace

bool WriteSampleSounds(const std::string& folder)
{
    using enum TTimbre;
    const TSound sounds[] = {
        {"default", 0.70f, {{0.00f, 1318.5f, Bell, 1.0f, 0.22f}, {0.14f, 987.8f, Bell, 0.9f, 0.30f}}},
        {"sound1", 0.75f, {{0.00f, 523.3f, Marimba, 1, 0.12f}, {0.11f, 659.3f, Marimba, 1, 0.12f},
                           {0.22f, 784.0f, Marimba, 1, 0.16f}, {0.33f, 1046.5f, Marimba, 0.8f, 0.2f}}},
        {"sound2", 0.60f, {{0.00f, 1760.0f, Glass, 1, 0.25f}, {0.00f, 2637.0f, Glass, 0.25f, 0.15f}}},
        {"sound3", 0.65f, {{0.00f, 392.0f, Breath, 1, 0.5f}, {0.25f, 784.0f, Glass, 0.4f, 0.15f}}},
        {"sound4", 0.85f, {{0.00f, 784.0f, Bell, 1, 0.3f}, {0.22f, 587.3f, Bell, 1, 0.35f}}},
        {"sound5", 0.80f, {{0.00f, 220.0f, Pluck, 1, 0.4f}, {0.06f, 277.2f, Pluck, 0.9f, 0.4f},
                           {0.12f, 329.6f, Pluck, 0.9f, 0.4f}, {0.18f, 440.0f, Pluck, 0.8f, 0.4f}}},
        {"sound6", 0.90f, {{0.00f, 880.0f, FmBell, 1, 0.3f}, {0.18f, 1174.7f, FmBell, 0.7f, 0.3f}}},
    };
    std::uint32_t seed = 20240611;
    for (const TSound& sound : sounds) {
        std::vector<float> samples(static_cast<std::size_t>(sound.Length * Rate));
        for (const TNote& note : sound.Notes)
            AddNote(samples, note, seed);
        // Peak at half of full scale, and the last 30 ms faded out so the end does not click.
        float peak = 1e-6f;
        for (float s : samples)
            peak = std::max(peak, std::abs(s));
        const std::size_t fade = Rate * 3 / 100;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::size_t left = samples.size() - i;
            samples[i] *= 0.5f / peak * (left < fade ? static_cast<float>(left) / fade : 1.0f);
        }
        if (!WriteWav(folder + "/" + sound.Name + ".wav", samples))
            return false;
    }
    return true;
}

}  // namespace qr::content
