[
  ["waitResume"],
  ["showTouchMask", "res://ani/ui/guide/spot.png", 370, 590],
  ["showText", "新道具：小炸弹，炸开一片糖果。", 360, 360, "t"],
  ["waitTap"],
  ["hideText", "t"],
  ["hideTouchMask"]
]
