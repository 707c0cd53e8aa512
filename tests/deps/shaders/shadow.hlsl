// Percentage-closer filtering: a comparison sampler read in nested loops.
Texture2D<float> shadowMap : register(t0);
SamplerComparisonState shadowSampler : register(s0);

float Lit(float3 position)
{
    float lit = 0;
    for (int y = -1; y <= 1; ++y)
    {
        for (int x = -1; x <= 1; ++x)
        {
            lit += shadowMap.SampleCmpLevelZero(shadowSampler, position.xy + float2(x, y) / 1024.0f, position.z);
        }
    }
    return lit / 9.0f;
}

float4 PS(float4 position : SV_POSITION, float3 shadowPosition : TEXCOORD0) : SV_TARGET
{
    return float4(Lit(shadowPosition).xxx, 1.0f);
}
