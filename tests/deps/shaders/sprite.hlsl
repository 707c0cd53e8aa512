#include "common.hlsli"

cbuffer Params : register(b0)
{
    float4x4 transform;
    float4 tint;
    int taps;
};

Texture2D sourceTexture : register(t0);
SamplerState sourceSampler : register(s0);

struct VSInput
{
    float2 position : POSITION;
    float2 uv : TEXCOORD0;
    float4 color : COLOR0;
};

struct PSInput
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
    float4 color : COLOR0;
};

PSInput VS(VSInput input)
{
    PSInput output;
    output.position = mul(float4(input.position, 0.0f, 1.0f), transform);
    output.uv = input.uv;
    output.color = Premultiply(input.color * tint);
    return output;
}

float4 Blur(float2 uv)
{
    float4 sum = 0;
    for (int i = 0; i < taps; ++i)
    {
        sum += sourceTexture.SampleLevel(sourceSampler, uv + float2(i * 0.002f, 0.0f), 0);
    }
    return taps > 0 ? sum / taps : sum;
}

float4 PS(PSInput input) : SV_TARGET
{
    return Blur(input.uv) * input.color;
}
