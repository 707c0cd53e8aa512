// The deferred renderer: geometry pass into the G-buffer, light accumulation
// (one pixel shader per fog type) and the composite.
#include "mesh3d.hlsli"

// Geometry pass.

cbuffer vscbMesh0 : register(b0)
{
    row_major float4x4 g_viewProjectionMatrix;
};

cbuffer pscbMesh0 : register(b0)
{
    float4 cameraPosition;
};

Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);

struct GeometryOutput
{
    float4 position : SV_POSITION;
    float3 normal : TEXCOORD0;
    float3 world : TEXCOORD1;
    float4 color : TEXCOORD2;
    float2 uv : TEXCOORD3;
};

struct GBuffer
{
    float4 albedo : SV_TARGET0;
    float distance : SV_TARGET1;
    float4 normal : SV_TARGET2;
};

GeometryOutput VSGeometry(MeshInput input)
{
    GeometryOutput output;
    const float4 world = WorldPosition(input);
    output.position = mul(world, g_viewProjectionMatrix);
    output.normal = TransformNormal(input);
    output.world = world.xyz;
    output.color = input.color;
    output.uv = input.uv;
    return output;
}

GBuffer FillGBuffer(GeometryOutput input, float4 albedo)
{
    GBuffer output;
    output.albedo = albedo;
    output.distance = length(cameraPosition.xyz - input.world);
    output.normal = float4(normalize(input.normal), 1.0f);
    return output;
}

GBuffer PSGeometry(GeometryOutput input)
{
    return FillGBuffer(input, input.color);
}

GBuffer PSGeometryTexture(GeometryOutput input)
{
    const float4 sample = texture0.Sample(sampler0, input.uv);
    clip(sample.a - 0.5f);
    return FillGBuffer(input, sample * input.color);
}

// Lighting pass.

cbuffer vscbLightAccumulation : register(b0)
{
    row_major float4x4 g_viewMatrix;
    float g_tanHalfFOV;
    float g_viewAspect;
};

struct Light
{
    float4 position;
    float4 diffuseColor;
    float4 attenuation;
};

cbuffer pscbLightAccumulation : register(b0)
{
    Light g_lights[128];
    float4 g_ambientColor;
    float3 g_cameraPosition;
    uint g_numberOfDirectionalLights;
    uint g_numberOfLights;
    float3 _unused;
    float4 g_fogParam;
    uint g_hasShadowLight;
    float3 g_shadowLightNormal;
    row_major float4x4 g_lightViewProjectionMatrix;
    float2 g_shadowTextureUVDelta;
};

Texture2D<float> textureDepth : register(t0);
Texture2D textureNormal : register(t1);
Texture2D<float> textureShadow : register(t2);
// g_lights again as three float4 per light: indexing the constant buffer in a loop compiles
// to a copy of the whole array per read, which the GL translation takes minutes to compile.
Buffer<float4> g_lightTable : register(t3);
SamplerState samplerPoint : register(s0);
SamplerState samplerNormal : register(s1);
SamplerComparisonState samplerBorder : register(s2);

struct LightOutput
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
    float3 ray : TEXCOORD1;
};

LightOutput VSLight(uint id : SV_VertexID)
{
    LightOutput output;
    const float x = (float)(id >> 1) * 4.0f - 1.0f;
    const float y = (float)(id & 1) * 4.0f - 1.0f;
    output.position = float4(x, y, 0.0f, 1.0f);
    output.uv = float2((float)(id >> 1) * 2.0f, 1.0f - (float)(id & 1) * 2.0f);
    const float4 q = float4(x * g_tanHalfFOV * g_viewAspect, y * g_tanHalfFOV, 1.0f, 1.0f);
    output.ray = float3(dot(g_viewMatrix[0], q), dot(g_viewMatrix[1], q), dot(g_viewMatrix[2], q));
    return output;
}

float ShadowFactor(float3 world, float3 normal)
{
    const float4 c = mul(float4(world + normal * 0.0625f, 1.0f), g_lightViewProjectionMatrix);
    const float2 uv = float2(c.x / c.w * 0.5f + 0.5f, 1.0f - (c.y / c.w * 0.5f + 0.5f));
    const float z = c.z / c.w;
    const float2 delta = g_shadowTextureUVDelta;
    const float lit = textureShadow.SampleCmpLevelZero(samplerBorder, uv - delta, z)
        + textureShadow.SampleCmpLevelZero(samplerBorder, uv + float2(delta.x, -delta.y), z)
        + textureShadow.SampleCmpLevelZero(samplerBorder, uv + float2(-delta.x, delta.y), z)
        + textureShadow.SampleCmpLevelZero(samplerBorder, uv + delta, z);
    const float a = dot(g_shadowLightNormal, normal);
    float k = 1.0f;
    if (a * a < 0.25f)
    {
        k = 4.0f * a * a;
    }
    return 0.5f + k * lit * 0.125f;
}

float FogVisibility(int fogType, float t, float3 direction)
{
    const float4 p = g_fogParam;
    if (fogType == 1)
    {
        return saturate(p.x - p.y * t);
    }
    if (fogType == 2)
    {
        return Exp(-p.x * t);
    }
    if (fogType == 3)
    {
        return Exp(-(p.x * t) * (p.x * t));
    }
    if (fogType == 4)
    {
        const float h = t * direction.y;
        return 1.0f - saturate(p.y * Exp(-p.x * g_cameraPosition.y) * (1.0f - Exp(-p.x * t * h)) / h);
    }
    return 1.0f;
}

float4 AccumulateLight(LightOutput input, float3 normal, int fogType)
{
    const float t = textureDepth.Sample(samplerPoint, input.uv);
    const float3 direction = normalize(input.ray);
    const float3 world = g_cameraPosition + direction * t;
    float3 light = 0.0f;
    for (uint i = 0; i < g_numberOfDirectionalLights; ++i)
    {
        light += saturate(dot(normal, g_lightTable.Load(i * 3).xyz)) * g_lightTable.Load(i * 3 + 1).rgb;
    }
    for (uint j = g_numberOfDirectionalLights; j < g_numberOfLights; ++j)
    {
        const float3 d = g_lightTable.Load(j * 3).xyz - world;
        const float s = length(d);
        const float4 a = g_lightTable.Load(j * 3 + 2);
        light += saturate(dot(d / s, normal)) / (a.x + a.y * s + a.z * s * s) * g_lightTable.Load(j * 3 + 1).rgb;
    }
    if (g_hasShadowLight != 0)
    {
        light *= ShadowFactor(world, normal);
    }
    return float4(light + g_ambientColor.rgb, FogVisibility(fogType, t, direction));
}

float4 PSLightNoFog(LightOutput input) : SV_TARGET
{
    return AccumulateLight(input, textureNormal.Sample(samplerNormal, input.uv).xyz, 0);
}

float4 PSLightLinearFog(LightOutput input) : SV_TARGET
{
    return AccumulateLight(input, textureNormal.Sample(samplerPoint, input.uv).xyz, 1);
}

float4 PSLightExponentialFog(LightOutput input) : SV_TARGET
{
    return AccumulateLight(input, textureNormal.Sample(samplerPoint, input.uv).xyz, 2);
}

float4 PSLightExponentialSquaredFog(LightOutput input) : SV_TARGET
{
    return AccumulateLight(input, textureNormal.Sample(samplerPoint, input.uv).xyz, 3);
}

float4 PSLightHeightFog(LightOutput input) : SV_TARGET
{
    return AccumulateLight(input, textureNormal.Sample(samplerPoint, input.uv).xyz, 4);
}

// Composite.

cbuffer pscbFinalize : register(b0)
{
    float4 fogColor;
};

Texture2D textureAlbedo : register(t0);
Texture2D textureLightAccumulation : register(t1);
SamplerState samplerLinear : register(s1);

struct ComposeInput
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
};

// The alpha carries the square root of the luma for the anti-aliased copy.
float4 PSCompose(ComposeInput input) : SV_TARGET
{
    const float4 albedo = textureAlbedo.Sample(samplerPoint, input.uv);
    if (albedo.a == 0.0f)
    {
        discard;
    }
    const float4 light = textureLightAccumulation.Sample(samplerLinear, input.uv);
    const float3 color = fogColor.rgb + light.a * (albedo.rgb * light.rgb - fogColor.rgb);
    return float4(color, sqrt(dot(color, float3(0.299f, 0.587f, 0.114f))));
}
