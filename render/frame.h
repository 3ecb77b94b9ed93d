// Frame composition: the redraw every control of the drawing window asks for (changementvue), the passes
// of each display mode, the three-view layout, and the section views with their cutting plane.
#pragma once

void changementvue();
void SolidFrame();
void DrawViews(bool firstPass);
void ThreeViewLayout();
void FrameDriver(int view);

// The layout commands of the drawing window, each one redraw.
void DrawSingleView();       // "Dessin 1 vue"
void DrawCutView();          // "1 vue coupée"
void DrawThreeViews();       // "3 vues"
void DrawCutThreeViews();    // "coupées"
