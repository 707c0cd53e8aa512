// Full-screen passes: one triangle made from the vertex index alone, and the
// copies between the frame's targets.

struct PSInput
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
};

PSInput VS(uint id : SV_VertexID)
{
    PSInput output;
    const float x = (float)(id >> 1) * 4.0f - 1.0f;
    const float y = (float)(id & 1) * 4.0f - 1.0f;
    output.position = float4(x, y, 0.0f, 1.0f);
    output.uv = float2((float)(id >> 1) * 2.0f, 1.0f - (float)(id & 1) * 2.0f);
    return output;
}

Texture2D texture0 : register(t0);
Texture2DMS<float4, 2> texture0x2 : register(t0);
Texture2DMS<float4, 4> texture0x4 : register(t0);
SamplerState sampler0 : register(s0);

cbuffer cbScreenInfo : register(b0)
{
    float4 screenSizeInv;
};

float3 Sample1(PSInput input)
{
    return texture0.Sample(sampler0, input.uv).rgb;
}

float3 Sample2(PSInput input)
{
    const int2 pixel = int2(input.position.xy);
    return (texture0x2.Load(pixel, 0).rgb + texture0x2.Load(pixel, 1).rgb) * 0.5f;
}

float3 Sample4(PSInput input)
{
    const int2 pixel = int2(input.position.xy);
    return (texture0x4.Load(pixel, 0).rgb + texture0x4.Load(pixel, 1).rgb + texture0x4.Load(pixel, 2).rgb
        + texture0x4.Load(pixel, 3).rgb) * 0.25f;
}

// The forward target has an sRGB format: hand it linear colour.
float3 ToLinear(float3 color)
{
    return pow(abs(color), 2.2f);
}

float3 ToDisplay(float3 color)
{
    return pow(abs(color), 0.454545f);
}

float4 PSCopy1(PSInput input) : SV_TARGET
{
    return float4(Sample1(input), 1.0f);
}

float4 PSCopy2(PSInput input) : SV_TARGET
{
    return float4(Sample2(input), 1.0f);
}

float4 PSCopy4(PSInput input) : SV_TARGET
{
    return float4(Sample4(input), 1.0f);
}

float4 PSCopyLinear1(PSInput input) : SV_TARGET
{
    return float4(ToLinear(Sample1(input)), 1.0f);
}

float4 PSCopyLinear2(PSInput input) : SV_TARGET
{
    return float4(ToLinear(Sample2(input)), 1.0f);
}

float4 PSCopyLinear4(PSInput input) : SV_TARGET
{
    return float4(ToLinear(Sample4(input)), 1.0f);
}

// The 3D scene under the 2D scene; alpha is left to the blend state.
float3 PSCopyDisplay(PSInput input) : SV_TARGET
{
    return ToDisplay(Sample1(input));
}

// Edge anti-aliasing over the composited 3D scene, whose alpha holds the
// square root of the luma: find the edge through the pixel, walk along it both
// ways, and resample across it by how near the pixel is to the edge's end.
float Luma(float2 uv)
{
    return texture0.SampleLevel(sampler0, uv, 0).a;
}

// How far each step of the walk along an edge goes, in texels.
static const float ShortSearch[3] = { 1.5f, 3.0f, 12.0f };
static const float MediumSearch[8] = { 1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 8.0f };
static const float LongSearch[12] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 8.0f };

float SearchStep(int search, int i)
{
    if (search == 0)
    {
        return ShortSearch[i];
    }
    if (search == 1)
    {
        return MediumSearch[i];
    }
    return LongSearch[i];
}

float3 AntiAlias(float2 uv, int search, int steps)
{
    const float2 texel = screenSizeInv.xy;
    const float4 centre = texture0.SampleLevel(sampler0, uv, 0);
    const float lumaM = centre.a;
    const float lumaN = Luma(uv + float2(0.0f, -texel.y));
    const float lumaS = Luma(uv + float2(0.0f, texel.y));
    const float lumaW = Luma(uv + float2(-texel.x, 0.0f));
    const float lumaE = Luma(uv + float2(texel.x, 0.0f));
    const float lumaMax = max(max(max(lumaN, lumaS), max(lumaW, lumaE)), lumaM);
    const float lumaMin = min(min(min(lumaN, lumaS), min(lumaW, lumaE)), lumaM);
    const float range = lumaMax - lumaMin;
    if (range < max(0.0833f, lumaMax * 0.166f))
    {
        return centre.rgb;
    }

    const float lumaNW = Luma(uv - texel);
    const float lumaSE = Luma(uv + texel);
    const float lumaNE = Luma(uv + float2(texel.x, -texel.y));
    const float lumaSW = Luma(uv + float2(-texel.x, texel.y));

    // Sub-pixel aliasing: how far the centre stands out from its neighbourhood.
    const float average = (2.0f * (lumaN + lumaS + lumaW + lumaE) + lumaNW + lumaSE + lumaNE + lumaSW) / 12.0f;
    const float subpixelA = saturate(abs(average - lumaM) / range);
    const float subpixelB = (-2.0f * subpixelA + 3.0f) * subpixelA * subpixelA;
    const float subpixel = subpixelB * subpixelB * 0.75f;

    // A horizontal edge changes luma from north to south, down each column.
    const float edgeHorizontal = abs(lumaNW + lumaSW - 2.0f * lumaW) + 2.0f * abs(lumaN + lumaS - 2.0f * lumaM)
        + abs(lumaNE + lumaSE - 2.0f * lumaE);
    const float edgeVertical = abs(lumaNW + lumaNE - 2.0f * lumaN) + 2.0f * abs(lumaW + lumaE - 2.0f * lumaM)
        + abs(lumaSW + lumaSE - 2.0f * lumaS);
    const bool horizontal = edgeHorizontal >= edgeVertical;

    float lumaNegative = lumaW;
    float lumaPositive = lumaE;
    float stepLength = texel.x;
    float2 along = float2(0.0f, texel.y);
    if (horizontal)
    {
        lumaNegative = lumaN;
        lumaPositive = lumaS;
        stepLength = texel.y;
        along = float2(texel.x, 0.0f);
    }
    const float gradientNegative = abs(lumaNegative - lumaM);
    const float gradientPositive = abs(lumaPositive - lumaM);
    float lumaEdge = (lumaPositive + lumaM) * 0.5f;
    float gradient = gradientPositive;
    if (gradientNegative >= gradientPositive)
    {
        stepLength = -stepLength;
        lumaEdge = (lumaNegative + lumaM) * 0.5f;
        gradient = gradientNegative;
    }
    const float threshold = gradient * 0.25f;

    float2 edgeUV = uv;
    if (horizontal)
    {
        edgeUV.y += stepLength * 0.5f;
    }
    else
    {
        edgeUV.x += stepLength * 0.5f;
    }

    // Walk both ways along the edge until its luma changes; a side still walking
    // after its last read moves on by the last step.
    float2 uvNegative = edgeUV - along * SearchStep(search, 0);
    float2 uvPositive = edgeUV + along * SearchStep(search, 0);
    float endNegative = Luma(uvNegative) - lumaEdge;
    float endPositive = Luma(uvPositive) - lumaEdge;
    bool doneNegative = abs(endNegative) >= threshold;
    bool donePositive = abs(endPositive) >= threshold;
    for (int i = 1; i < steps; ++i)
    {
        if (doneNegative && donePositive)
        {
            break;
        }
        if (i > 1)
        {
            if (!doneNegative)
            {
                endNegative = Luma(uvNegative) - lumaEdge;
                doneNegative = abs(endNegative) >= threshold;
            }
            if (!donePositive)
            {
                endPositive = Luma(uvPositive) - lumaEdge;
                donePositive = abs(endPositive) >= threshold;
            }
        }
        if (!doneNegative)
        {
            uvNegative -= along * SearchStep(search, i);
        }
        if (!donePositive)
        {
            uvPositive += along * SearchStep(search, i);
        }
    }

    float distanceNegative = uv.y - uvNegative.y;
    float distancePositive = uvPositive.y - uv.y;
    if (horizontal)
    {
        distanceNegative = uv.x - uvNegative.x;
        distancePositive = uvPositive.x - uv.x;
    }
    const bool nearerNegative = distanceNegative < distancePositive;
    const float nearest = min(distanceNegative, distancePositive);
    const float edgeLength = distanceNegative + distancePositive;
    const bool centreBelow = lumaM - lumaEdge < 0.0f;
    float endLuma = endPositive;
    if (nearerNegative)
    {
        endLuma = endNegative;
    }
    float edgeOffset = 0.0f;
    if ((endLuma < 0.0f) != centreBelow)
    {
        edgeOffset = 0.5f - nearest / edgeLength;
    }
    const float offset = max(edgeOffset, subpixel);

    float2 finalUV = uv;
    if (horizontal)
    {
        finalUV.y += offset * stepLength;
    }
    else
    {
        finalUV.x += offset * stepLength;
    }
    return texture0.SampleLevel(sampler0, finalUV, 0).rgb;
}

float3 PSAntiAliasLow(PSInput input) : SV_TARGET
{
    return ToDisplay(AntiAlias(input.uv, 0, 3));
}

float3 PSAntiAliasMedium(PSInput input) : SV_TARGET
{
    return ToDisplay(AntiAlias(input.uv, 1, 8));
}

float3 PSAntiAliasHigh(PSInput input) : SV_TARGET
{
    return ToDisplay(AntiAlias(input.uv, 2, 12));
}
