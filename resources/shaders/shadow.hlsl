// The shadow renderer: depth of shadow casters as seen from the shadow light.
#include "mesh3d.hlsli"

cbuffer vscbMesh0 : register(b0)
{
    row_major float4x4 g_viewProjectionMatrix;
};

float4 VS(MeshInput input) : SV_POSITION
{
    return mul(WorldPosition(input), g_viewProjectionMatrix);
}

// Depth only: no colour target is bound.
void PS(float4 position : SV_POSITION)
{
}
