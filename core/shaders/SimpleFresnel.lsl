// Schlick's approximation.
float simple_fresnel(float cosTheta, float f0)
{
    float m = 1.0 - cosTheta;
    return f0 + (1.0 - f0) * m * m * m * m * m;
}
