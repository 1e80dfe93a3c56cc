// The engine's chief header: everything the game may use of its platform.
//
// Rules the game relies on (each told in full in the header named):
//   engine.h   the lifecycle of components, the order of a frame, scene loads, type search,
//              deferred destruction, frame time capped at 1/3 s;
//   physics.h  trigger contacts: pairs found once per step, dispatch order, inactive and
//              destroyed objects;
//   camera.h   viewport (0, 0) bottom-left to (1, 1) top-right; screen pixels from the
//              bottom-left, y up;
//   ui.h       canvases in reference units; a click is a press and a release over the same
//              top-most interactable button, dispatched before the frame steps;
//   object.h   handles (Ref) that report destruction; components; transforms; templates;
//   tween.h    tweens, complete-now, unscaled time;
//   object.h   delayed calls and routines are bound to a component and stop with it;
//   render.h   particle bursts end by themselves and destroy their object.
#pragma once

#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/ui.h"
