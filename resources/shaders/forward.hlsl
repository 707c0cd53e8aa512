// The forward renderer: lit meshes, billboards and lines, lit per vertex and
// fogged per pixel, all in linear colour.
#include "mesh3d.hlsli"

struct ShaderLight
{
    float3 position;
    uint type;
    float4 diffuseColor;
    float4 attenuation;
};

cbuffer vscbMesh0 : register(b0)
{
    row_major float4x4 g_viewProjectionMatrix;
    float4 g_ambientColor;
    ShaderLight g_lights[4];
};

cbuffer pscbMesh0 : register(b0)
{
    float3 g_cameraPosition;
    uint g_fogType;
    float4 g_fogParam;
    float4 g_fogColor;
};

Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);

struct MeshOutput
{
    float4 position : SV_POSITION;
    float3 world : TEXCOORD0;
    float4 color : TEXCOORD1;
    float2 uv : TEXCOORD2;
};

struct LineInput
{
    float4 position : POSITION;
    float4 color : COLOR0;
};

struct LineOutput
{
    float4 position : SV_POSITION;
    float4 color : TEXCOORD0;
};

float3 ToLinear(float3 color)
{
    return exp2(2.2f * log2(abs(color)));
}

MeshOutput VSMesh(MeshInput input)
{
    MeshOutput output;
    const float4 world = WorldPosition(input);
    output.position = mul(world, g_viewProjectionMatrix);
    output.world = world.xyz;
    const float3 normal = normalize(TransformNormal(input));
    float3 sum = g_ambientColor.rgb;
    for (int i = 0; i < 4; ++i)
    {
        float k = saturate(dot(normal, g_lights[i].position));
        if (g_lights[i].type != 0)
        {
            const float3 toLight = g_lights[i].position - world.xyz;
            const float d = length(toLight);
            const float a = g_lights[i].attenuation.x + g_lights[i].attenuation.y * d + g_lights[i].attenuation.z * d * d;
            k = saturate(dot(toLight / d, normal)) / a;
        }
        sum += k * g_lights[i].diffuseColor.rgb;
    }
    output.color = float4(sum * input.color.rgb, input.color.a * g_ambientColor.a);
    output.uv = input.uv;
    return output;
}

MeshOutput VSBillboard(MeshInput input)
{
    MeshOutput output;
    const float4 world = WorldPosition(input);
    output.position = mul(world, g_viewProjectionMatrix);
    output.world = world.xyz;
    output.color = float4(ToLinear(input.color.rgb), input.color.a);
    output.uv = input.uv;
    return output;
}

LineOutput VSLine(LineInput input)
{
    LineOutput output;
    output.position = mul(float4(input.position.xyz, 1.0f), g_viewProjectionMatrix);
    output.color = float4(ToLinear(input.color.rgb), input.color.a);
    return output;
}

float4 ApplyFog(float4 base, float3 world)
{
    if (g_fogType == 0)
    {
        return base;
    }
    const float d = length(g_cameraPosition - world);
    const float4 p = g_fogParam;
    float f = Exp(-(p.x * d) * (p.x * d));
    if (g_fogType == 1)
    {
        f = saturate(p.x - p.y * d);
    }
    else if (g_fogType == 2)
    {
        f = Exp(-p.x * d);
    }
    else if (g_fogType == 4)
    {
        const float cy = g_cameraPosition.y;
        const float dy = world.y - cy;
        f = 1.0f - saturate(p.y * Exp(-p.x * cy) * (1.0f - Exp(-p.x * dy * d)) / dy);
    }
    return float4(g_fogColor.rgb + f * (base.rgb - g_fogColor.rgb), base.a);
}

float4 PSColorFog(MeshOutput input) : SV_TARGET
{
    return ApplyFog(input.color, input.world);
}

float4 PSTextureFog(MeshOutput input) : SV_TARGET
{
    return ApplyFog(texture0.Sample(sampler0, input.uv) * input.color, input.world);
}

float4 PSColor(LineOutput input) : SV_TARGET
{
    return input.color;
}
