[
  ["showTouchMask", "res://ani/ui/guide/spot.png", 649, 1075, 0, 1, 1, "p"],
  ["showText", "记得升级你的宠物，", 360, 800, "t1"],
  ["showText", "宠物越强，闯关越容易！", 360, 860, "t2"],
  ["waitTap"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["hideTouchMask"]
]
