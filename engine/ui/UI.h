#pragma once
// The whole retained-mode UI toolkit.
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Spring.h"
#include "engine/ui/Core.h"
#include "engine/ui/Events.h"
#include "engine/ui/Widgets.h"
