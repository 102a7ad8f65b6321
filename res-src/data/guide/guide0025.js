[
  ["showTouchMask", "res://ani/ui/guide/spot.png", 460, 845],
  ["showText", "新的关卡开启了，继续挑战吧！", 360, 640, "t"],
  ["waitButton", "level2", "bt_layer"],
  ["hideText", "t"],
  ["hideTouchMask"]
]
