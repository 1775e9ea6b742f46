// Shared pieces of the game's shader programs (GLSL 1.20, engine's fixed-function attributes).
//
// Every program file holds both stages: the code under VERTEX is the vertex program (entry
// main_v), the code under FRAGMENT the fragment program (entry main_f). Files of the
// multiple-render-target path define MRT before including their normal-path twin; their scene
// materials then write three pictures at once:
//   0  the colour (the sun and its flares add their warm glow to it),
//   1  the bright parts, which the blur quad spreads into the glow,
//   2  the depth picture: red = distance to the eye / 1000 (1 far), green = 1 where the
//      player car is not (0 on the car). Only the motion streaks read it: while the car is too
//      slow for them the picture is not bound, and what is written to it goes nowhere.
// Samplers are bound by the last digit of their name to the material's texture layer.

// The warm glow of the sun and its flares on the screen, at full strength.
#define SUN_GLOW (vec3(1.0, 0.85, 0.6) * 0.45)

// Depth range of the shadow map, in world units of the light camera's view depth.
#define SHADOW_RANGE 1024.0

#ifdef FRAGMENT

uniform float day_multi;
uniform float clight;
uniform vec3 clightPos;
uniform vec3 clightDir;
uniform float shadowParam;
uniform float shadowRes;

// Light falling on the ground from the sky and the sun by the time of day.
vec3 ambientLight()
{
    return vec3(0.30, 0.32, 0.38) * day_multi + vec3(0.05, 0.05, 0.08);
}

vec3 sunLight(vec3 n, vec3 sunDir, vec3 colour)
{
    return colour * max(dot(n, sunDir), 0.0) * day_multi;
}

// Light of the player car's headlights: a cone from clightPos along clightDir.
float headlight(vec3 worldPos, vec3 n)
{
    if (clight <= 0.0)
        return 0.0;
    vec3 toP = worldPos - clightPos;
    float dist = max(length(toP), 0.001);
    vec3 l = toP / dist;
    float axis = length(clightDir);
    if (axis < 0.0001)
        return 0.0;
    float cone = smoothstep(0.80, 0.94, dot(l, clightDir / axis));
    float reach = 1.0 / (1.0 + 0.004 * dist * dist);
    return clight * cone * reach * (0.35 + 0.65 * max(dot(n, -l), 0.0)) * 2.5;
}

vec3 fogColour()
{
    return mix(vec3(0.04, 0.05, 0.09), vec3(0.70, 0.76, 0.84), day_multi);
}

vec3 applyFog(vec3 colour, float dist, float start, float end)
{
    return mix(colour, fogColour(), smoothstep(start, end, dist));
}

// Light depth packed into red and green; blue marks the player car; alpha 0 where nothing was
// drawn.
vec4 packShadowDepth(float depth, float marker)
{
    float d = clamp(depth / SHADOW_RANGE, 0.0, 0.99998);
    vec2 enc = fract(vec2(1.0, 255.0) * d);
    enc.x -= enc.y / 255.0;
    return vec4(enc, marker, 1.0);
}

float shadowTap(sampler2D map, vec2 uv, float depth, bool ignoreCar)
{
    vec4 t = texture2D(map, uv);
    if (t.a < 0.5 || (ignoreCar && t.b > 0.5))
        return 0.0;
    float stored = dot(t.rg, vec2(1.0, 1.0 / 255.0)) * SHADOW_RANGE;
    return depth - 0.35 > stored ? (t.b > 0.5 ? 1.0 : 0.8) : 0.0;
}

// How much of the sun reaches a point (1 lit .. 0.35 in the car's shadow), from its position
// in the light camera's clip space. shadowParam 0: no shadows; below 0 the map's rows run as
// OpenGL's, above 0 as Direct3D's.
float sunVisibility(sampler2D map, vec4 lightClip, bool ignoreCar)
{
    if (shadowParam == 0.0 || lightClip.w <= 0.0)
        return 1.0;
    vec2 uv = lightClip.xy / lightClip.w * 0.5 + 0.5;
    if (shadowParam > 0.0)
        uv.y = 1.0 - uv.y;
    if (uv.x <= 0.0 || uv.x >= 1.0 || uv.y <= 0.0 || uv.y >= 1.0)
        return 1.0;
    float texel = 1.0 / max(shadowRes, 1.0);
    float depth = lightClip.w;
    float s = shadowTap(map, uv + vec2(-0.5, -0.5) * texel, depth, ignoreCar) +
              shadowTap(map, uv + vec2(0.5, -0.5) * texel, depth, ignoreCar) +
              shadowTap(map, uv + vec2(-0.5, 0.5) * texel, depth, ignoreCar) +
              shadowTap(map, uv + vec2(0.5, 0.5) * texel, depth, ignoreCar);
    return 1.0 - 0.65 * s * 0.25;
}

// The material's result. dist: distance to the eye; car: 1 on the player car.
void writeScene(vec4 colour, float dist, float car)
{
#ifdef MRT
    gl_FragData[0] = colour;
    gl_FragData[1] = vec4(max(colour.rgb - vec3(0.8), vec3(0.0)) * 2.5, colour.a);
    gl_FragData[2] = vec4(clamp(dist / 1000.0, 0.0, 1.0), 1.0 - car, 0.0, colour.a);
#else
    gl_FragColor = colour;
#endif
}

#endif
