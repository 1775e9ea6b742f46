// Menu sounds: short synthesised whooshes and a click, mono 16-bit PCM WAV at 22050 Hz.
#include "make_data.h"

#include <cmath>
#include <string>

namespace md {

namespace {

// Writes the low byte first, as WAV requires, whatever the byte order of the machine: 22050 is
// 0x5622 and goes out as 22 56.
void put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}

void put32(std::string& s, uint32_t v) {
  put16(s, uint16_t(v & 0xFFFF));
  put16(s, uint16_t(v >> 16));
}

}  // namespace

std::string MonoWav16(const std::vector<float>& samples) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::string s = "RIFF";
  // The RIFF size counts the bytes after this field: 4 for WAVE, 24 for the fmt chunk and 8 for
  // the data header make 36, plus the samples.
  put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);  // PCM
  put16(s, 1);  // mono
  put32(s, kWavRate);
  put32(s, kWavRate * 2);
  put16(s, 2);
  put16(s, 16);
  s += "data";
  put32(s, dataBytes);
  for (float v : samples) {
    float c = v < -1.f ? -1.f : (v > 1.f ? 1.f : v);
    // The clamp above keeps the product within -32767 to 32767, so it fits int16_t; -1 becomes
    // 0x8001.
    put16(s, uint16_t(int16_t(std::lround(c * 32767.f))));
  }
  return s;
}

namespace {

const int kRate = kWavRate;
const float kTwoPi = 6.28318530718f;


//! Band-passed noise whose centre sweeps from f0 to f1 Hz under a smooth swell.
std::vector<float> whoosh(float seconds, float f0, float f1, uint32_t seed) {
  const int n = int(seconds * kRate);
  std::vector<float> out(static_cast<size_t>(n));
  Rng rng(seed);
  float low = 0.f, band = 0.f;  // state-variable filter
  for (int i = 0; i < n; ++i) {
    float t = float(i) / float(n);
    // Geometric sweep, with equal pitch steps in equal times: 500 to 3200 Hz passes about 1265 Hz
    // halfway. Both ends must be above zero.
    float f = f0 * std::pow(f1 / f0, t);
    float k = 2.f * std::sin(3.14159265f * f / kRate);
    float x = rng.uniform() * 2.f - 1.f;
    low += k * band;
    float high = x - low - 0.6f * band;
    band += k * high;
    // Warping t puts the peak about 37% of the way in; the swell starts at zero, so the sound
    // opens without a step.
    float env = std::sin(3.14159265f * std::pow(t, 0.7f));
    env *= env;
    out[size_t(i)] = band * env * 0.9f;
  }
  return out;
}

std::vector<float> click() {
  const int n = int(0.045f * kRate);
  std::vector<float> out(static_cast<size_t>(n));
  Rng rng(77u);
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float body = std::sin(kTwoPi * 1850.f * t) * std::exp(-t * 160.f);
    float tick = (rng.uniform() * 2.f - 1.f) * std::exp(-t * 900.f);
    float thump = std::sin(kTwoPi * 420.f * t) * std::exp(-t * 90.f) * 0.4f;
    // Raises the gain from 0 in steps of 1/8 over the first samples, so the noise tick does not
    // start abruptly.
    float fadeIn = std::min(1.f, t * kRate / 8.f);
    out[size_t(i)] = (body * 0.55f + tick * 0.5f + thump) * fadeIn * 0.8f;
  }
  return out;
}

}  // namespace

bool makeMenuSounds(Context& ctx) {
  ctx.beginGroup("menu_sounds", 3);
  return ctx.saveBytes("menu_sounds/open_window.wav", MonoWav16(whoosh(0.28f, 500.f, 3200.f, 31u))) &&
         ctx.saveBytes("menu_sounds/click.wav", MonoWav16(click())) &&
         ctx.saveBytes("menu_sounds/close_window.wav", MonoWav16(whoosh(0.24f, 2800.f, 420.f, 32u)));
}

}  // namespace md
