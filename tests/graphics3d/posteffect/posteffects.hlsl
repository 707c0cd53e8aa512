// Post effects of the tests and the model scene: each reads the finished frame from texture 0.

struct PSInput
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
};

Texture2D frame : register(t0);
SamplerState pointSampler : register(s0);

cbuffer Effect : register(b0)
{
    // x: how far toward the effect, 0 (none) to 1; y: time in seconds.
    float4 amount;
};

// The frame's colours turned over by amount.x.
float4 PSInvert(PSInput input) : SV_TARGET
{
    const float3 c = frame.Sample(pointSampler, input.uv).rgb;
    return float4(lerp(c, 1.0f - c, amount.x), 1.0f);
}

// A warm, aged look: sepia tones, a soft dark rim and faint moving scan lines.
float4 PSOldFilm(PSInput input) : SV_TARGET
{
    const float3 c = frame.Sample(pointSampler, input.uv).rgb;
    const float grey = dot(c, float3(0.299f, 0.587f, 0.114f));
    const float3 sepia = grey * float3(1.07f, 0.86f, 0.62f) + float3(0.05f, 0.03f, 0.0f);
    const float2 d = input.uv - 0.5f;
    const float rim = saturate(1.0f - dot(d, d) * 1.6f);
    const float lines = 0.94f + 0.06f * sin((input.uv.y * 180.0f + amount.y * 6.0f) * 3.14159f);
    return float4(lerp(c, sepia * rim * lines, amount.x), 1.0f);
}
