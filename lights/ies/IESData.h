#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one IES photometric file says, as the section readers wrote it. Lengths and counts are the file's;
// an array that no section filled is empty. Angles are degrees in file order.
struct IESData {
    std::int32_t formatYear = -1;
    std::vector<std::string> keywords; // each line as read, with its leading "["
    std::int32_t keywordCount = 0;
    // The TILT data is read past, not kept: the flag stays 0 and the fields below are never filled.
    std::int32_t tiltFlag = 0;
    std::int32_t tiltGeometry = -1;
    std::int32_t tiltCount = 0;
    std::vector<float> tiltAngles;
    std::vector<float> tiltFactors;
    std::int32_t numLamps = 1;
    float lumensPerLamp = 1.0f;
    float candelaMultiplier = 1.0f; // kept; never applied to the candela values
    std::int32_t numVerticalAngles = 1;
    std::int32_t numHorizontalAngles = 1;
    std::int32_t photometricType = 1; // 1 type C, 2 type B, 3 type A
    std::int32_t unitsType = 1;       // 1 feet, 2 metres
    float width = 0.0f;
    float height = 0.0f;
    float length = 0.0f;
    float ballastFactor = 1.0f;
    float ballastLampFactor = 1.0f;
    float inputWatts = 50.0f;
    std::vector<float> verticalAngles;
    std::vector<float> horizontalAngles;
    // numVerticalAngles values per horizontal angle, horizontal angles in file order: the value of vertical
    // angle v at horizontal angle h lies at h * numVerticalAngles + v.
    std::vector<float> candelas;
    std::int32_t symmetryType = 0; // 0 none, 1 half circle, 2 quadrant, 3 rotational
    float maxCandela = 0.0f;       // never below 0
};
