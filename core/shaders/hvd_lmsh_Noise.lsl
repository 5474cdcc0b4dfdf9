// Value noise used by the procedural patterns.
float hvd_hash3(float3 p)
{
    return frac(sin(dot(p, float3(12.9898, 78.233, 37.719))) * 43758.5453);
}

float hvd_value_noise(float3 p)
{
    float3 i = floor(p);
    float3 f = frac(p);
    float3 w = f * f * (float3(3.0) - 2.0 * f);
    float a = lerp(hvd_hash3(i), hvd_hash3(i + float3(1.0, 0.0, 0.0)), w.x);
    float b = lerp(hvd_hash3(i + float3(0.0, 1.0, 0.0)), hvd_hash3(i + float3(1.0, 1.0, 0.0)), w.x);
    float c = lerp(hvd_hash3(i + float3(0.0, 0.0, 1.0)), hvd_hash3(i + float3(1.0, 0.0, 1.0)), w.x);
    float d = lerp(hvd_hash3(i + float3(0.0, 1.0, 1.0)), hvd_hash3(i + float3(1.0, 1.0, 1.0)), w.x);
    return lerp(lerp(a, b, w.y), lerp(c, d, w.y), w.z);
}

float hvd_fbm(float3 p, int octaves)
{
    float sum = 0.0;
    float amplitude = 0.5;
    float3 q = p;
    for (int i = 0; i < octaves; i = i + 1) {
        sum = sum + amplitude * hvd_value_noise(q);
        q = q * 2.0;
        amplitude = amplitude * 0.5;
    }
    return sum;
}
