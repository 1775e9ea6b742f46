// The three car sounds of a stage (rolling on its ground, landing, skidding): mono 16-bit PCM
// WAV at 22050 Hz. The rolling and skid sounds loop without a click: they fade the end of the
// noise into its start.
#include "stage.h"

#include <cmath>

namespace md {

namespace {

const int kRate = kWavRate;


//! Makes a loop: the last `fade` samples are mixed into the first ones and dropped.
std::vector<float> loop(std::vector<float> v, size_t fade) {
  for (size_t i = 0; i < fade; ++i) {
    float t = float(i) / float(fade);
    v[i] = v[i] * t + v[v.size() - fade + i] * (1.f - t);
  }
  v.resize(v.size() - fade);
  return v;
}

//! Low-passed noise with random grit: tyres rolling on loose ground.
std::vector<float> rolling(float rough, uint32_t seed) {
  const size_t n = size_t(1.6f * kRate), fade = size_t(0.1f * kRate);
  std::vector<float> out(n + fade);
  Rng rng(seed);
  float lp = 0, lp2 = 0;
  const float k = 0.05f + 0.1f * rough;
  for (size_t i = 0; i < out.size(); ++i) {
    float x = rng.uniform() * 2.f - 1.f;
    lp += k * (x - lp);
    lp2 += 0.3f * (lp - lp2);
    float grit = rng.uniform() < 0.002f * (1.f + 4.f * rough) ? (rng.uniform() - 0.5f) * 1.2f : 0.f;
    out[i] = lp2 * 2.2f + grit;
  }
  return loop(out, fade);
}

//! A dull thump with a short rattle.
std::vector<float> landing(uint32_t seed) {
  const size_t n = size_t(0.45f * kRate);
  std::vector<float> out(n);
  Rng rng(seed);
  float lp = 0;
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float body = std::sin(2.f * 3.14159265f * (70.f - 40.f * t) * t) * std::exp(-t * 9.f);
    lp += 0.2f * ((rng.uniform() * 2.f - 1.f) - lp);
    float rattle = lp * std::exp(-t * 14.f) * 1.5f;
    float attack = std::min(1.f, t * kRate / 30.f);
    out[i] = (body * 0.9f + rattle) * attack * 0.8f;
  }
  return out;
}

//! Band-passed noise around a wavering squeal: sliding tyres.
std::vector<float> skid(float rough, uint32_t seed) {
  const size_t n = size_t(1.2f * kRate), fade = size_t(0.1f * kRate);
  std::vector<float> out(n + fade);
  Rng rng(seed);
  float low = 0, band = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    float f = 900.f + 500.f * rough + 80.f * std::sin(t * 7.f);
    float k = 2.f * std::sin(3.14159265f * f / kRate);
    float x = rng.uniform() * 2.f - 1.f;
    low += k * band;
    float high = x - low - 0.25f * band;
    band += k * high;
    out[i] = band * 0.35f;
  }
  return loop(out, fade);
}

}  // namespace

bool makeStageCarSounds(Context& ctx, const std::string& folder, float rough, uint32_t seed) {
  return ctx.saveBytes(folder + "rolling.wav", MonoWav16(rolling(rough, seed + 11u))) &&
         ctx.saveBytes(folder + "landing.wav", MonoWav16(landing(seed + 12u))) &&
         ctx.saveBytes(folder + "skid.wav", MonoWav16(skid(rough, seed + 13u)));
}

}  // namespace md
