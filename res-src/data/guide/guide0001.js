[
  ["showTouchMask", "res://ani/ui/guide/spot.png", 360, 990],
  ["showText", "欢迎来到宠物岛！", 360, 640, "t1"],
  ["showText", "点击第1关，开始冒险吧！", 360, 700, "t2"],
  ["playSound", "ui_open"],
  ["waitButton", "level1", "bt_layer"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["hideTouchMask"]
]
