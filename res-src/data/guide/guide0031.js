[
  ["showTouchMask", "res://ani/ui/guide/spot_wide.png", 200, 1108],
  ["showText", "从第5关开始，", 360, 820, "t1"],
  ["showText", "每次闯关都要消耗体力。", 360, 880, "t2"],
  ["waitTap"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["showTouchMask", "res://ani/ui/guide/spot_wide.png", 450, 1108],
  ["showText", "点击开始进入关卡！", 360, 900, "t3"],
  ["waitButton", "ready", "bt_start"],
  ["hideText", "t3"],
  ["hideTouchMask"]
]
