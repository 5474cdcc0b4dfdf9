// Colour from the vertex colour.
float4 vertex_color_effect(float4 vertexColor, float4 tint)
{
    return vertexColor * tint;
}
