#pragma once

#include <Qt>
#include <functional>

using TNotifyEvent = std::function<void()>;
using TMouseEvent = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
using TMouseMoveEvent = std::function<void(Qt::KeyboardModifiers, int x, int y)>;
