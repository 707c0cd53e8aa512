// The shadow renderer: depth of shadow casters as seen from the shadow light.
#include "mesh3d.hlsli"

cbuffer vscbMesh0 : register(b0)
{
    row_major float4x4 g_viewProjectionMatrix;
};

struct ShadowOutput
{
    float4 position : SV_POSITION;
    float4 clip : TEXCOORD0;
};

ShadowOutput VS(MeshInput input)
{
    ShadowOutput output;
    output.position = mul(WorldPosition(input), g_viewProjectionMatrix);
    output.clip = output.position;
    return output;
}

// Depth only: no colour target is bound.
void PS(ShadowOutput input)
{
}
