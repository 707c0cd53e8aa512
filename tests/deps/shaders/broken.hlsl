float4 PS(float4 position : SV_POSITION) : SV_TARGET
{
    float4 color = position
    return color;
}
