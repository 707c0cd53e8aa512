// The mesh vertex of the 3D renderers: slot 0 the mesh, slot 1 the instance's
// world matrix row by row, slot 2 the instance's linear colour.
struct MeshInput
{
    float4 position : POSITION;
    float3 normal : NORMAL;
    float2 uv : TEXCOORD0;
    float4 row0 : MATRIX0;
    float4 row1 : MATRIX1;
    float4 row2 : MATRIX2;
    float4 row3 : MATRIX3;
    float4 color : COLOR0;
};

float4x4 WorldMatrix(MeshInput input)
{
    return float4x4(input.row0, input.row1, input.row2, input.row3);
}

// Row vectors throughout, as the engine's matrices are written.
float3 TransformNormal(MeshInput input)
{
    return input.normal.x * input.row0.xyz + input.normal.y * input.row1.xyz + input.normal.z * input.row2.xyz;
}

float4 WorldPosition(MeshInput input)
{
    return mul(float4(input.position.xyz, 1.0f), WorldMatrix(input));
}

// 2^(1.4427 x) is e^x.
float Exp(float x)
{
    return exp2(1.4427f * x);
}
