// The 2D renderer's sprite vertex shader and its five pixel shaders.
// Vertices arrive in pixels; g_transform holds the 2D transform already
// multiplied by the render target's projection (two rows, depth in row 1).

cbuffer vscbSprite : register(b0)
{
    float4 g_transform[2];
};

Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);

struct VSInput
{
    float2 position : POSITION;
    float2 uv : TEXCOORD0;
    float4 color : COLOR0;
};

// Every 2D pixel shader declares the whole vertex output, so any of them links
// with the sprite vertex shader.
struct PSInput
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
    float4 color : COLOR0;
};

PSInput VS(VSInput input)
{
    PSInput output;
    output.position.xy = input.position.x * g_transform[0].xy + input.position.y * g_transform[1].xy + g_transform[0].zw;
    output.position.zw = g_transform[1].zw;
    output.uv = input.uv;
    output.color = input.color;
    return output;
}

float4 PSShape(PSInput input) : SV_TARGET
{
    return input.color;
}

// Stencil-only variant: the pixel reaches the depth-stencil stage, no colour is written.
void PSShapeStencil(PSInput input)
{
}

float4 PSTexture(PSInput input) : SV_TARGET
{
    return texture0.Sample(sampler0, input.uv) * input.color;
}

// A stencil mask cut by the texture's alpha, for textured and one-channel draws.
void PSTextureStencil(PSInput input)
{
    clip(texture0.Sample(sampler0, input.uv).a - 0.5f);
}

// One-channel (A8) textures such as glyph atlases carry coverage in alpha only.
float4 PSAlphaTexture(PSInput input) : SV_TARGET
{
    return float4(input.color.rgb, texture0.Sample(sampler0, input.uv).a * input.color.a);
}
