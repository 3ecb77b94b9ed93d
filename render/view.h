// The ViewState: from where the model is seen and how large it is drawn, and the view matrix built from it
// (model point -> depth, right, up in pixels). The drawing window's controls change it; every run of the
// script ends by rebuilding the matrix from it.
#pragma once

#include <cstdint>

#include "model/geometry.h"

struct ViewState {
    float longitude;  // radians
    float latitude;
    float roll;
    float scale;  // pixels per model unit
    int32_t panX;
    int32_t panY;
    bool cavalier;
    float cavalierK;
    float cavalierAlpha;  // radians
    uint8_t displayMode;
    bool solidMode;
    bool showAxes;
    int32_t imageWidth;
    int32_t imageHeight;
    Matrix3 viewMatrix;
};

extern ViewState gView;

// The state after start-up: angles 0, scale 3, pan (500, 350), cavalier on with K 0.5 and alpha 45 degrees.
void ResetViewState();
void SetView(float longitude, float latitude, float roll, float scale);
