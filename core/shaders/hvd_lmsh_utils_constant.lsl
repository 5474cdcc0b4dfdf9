// Constants shared by every shader.
float hvd_pi()
{
    return 3.14159265;
}

float hvd_inv_pi()
{
    return 0.31830989;
}
