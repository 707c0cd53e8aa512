// Shared by the test shaders; included relative to the including file.
float4 Premultiply(float4 color)
{
    return float4(color.rgb * color.a, color.a);
}
