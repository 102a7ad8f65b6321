[
  ["waitResume"],
  ["showTouchMask", "res://ani/ui/guide/spot.png", 250, 590],
  ["showText", "新道具：刷新，重新排列棋盘。", 360, 360, "t"],
  ["waitTap"],
  ["hideText", "t"],
  ["hideTouchMask"]
]
