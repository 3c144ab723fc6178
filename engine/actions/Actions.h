#pragma once

// Every timed action, for code that builds animations.
#include "engine/actions/Action.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/CallEach.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Fade.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SharedSpin.h"
#include "engine/actions/TintTo.h"
