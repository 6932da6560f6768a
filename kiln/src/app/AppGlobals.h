#pragma once
// Process-wide values that the program's start and frame set and that the
// screens and drawables below the program read.

// The developer marker file was found in the folder current at launch.
extern bool g_markerFilePresent;

// The scale of every particle emitter started: window height * 1.5 / 1080,
// set by the frame listener every frame.
extern float particleScale;
