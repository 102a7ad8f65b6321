[
  ["showTouchMask", "res://ani/ui/guide/spot_wide.png", 450, 1108],
  ["showText", "点击开始进入关卡！", 360, 900, "t"],
  ["waitButton", "ready", "bt_start"],
  ["hideText", "t"],
  ["hideTouchMask"]
]
