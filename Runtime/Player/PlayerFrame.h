#pragma once

// The player's render and present step and the frame hooks around it.
// Main thread only.

// Renders every camera and the GUI of the frame for the active displays;
// with present it also ends and presents the frame. A device that stays in
// an invalid frame state skips the whole step (logged once per frame).
void PlayerRender(bool present);

// Slot 90: PlayerRender without present while rendering is enabled and the
// player is not in batch mode.
void PlayerRenderHook();

// Presents the rendered frame for all layers and clears frameAwaitingPresent.
void PresentGfxDeviceFrame();
void PlayerPresentFrame();

// deviceState: 1 valid, 0 invalid, -1 no device. Presents when the state is
// 1, or 0 with presentRequested set; then clears presentRequested.
void PresentFrameIfRequested(int deviceState);

// The optional nested hooks, each skipped when its slot is empty: 115
// (screen-space overlays), 116 (GUI), 111 then 112, 114 then 113.
void CallOverlayHook(int display);
void CallGUIHook(int display);
void CallCanvasHooksA(int argument);
void CallCanvasHooksB(int argument);

// Writes the player's frame hooks: the loop's own (InstallPlayerLoopHooks)
// and then the render, present, screen, preload and platform slots.
void InstallPlayerFrameHooks();
