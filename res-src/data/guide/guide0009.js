[
  ["waitResume"],
  ["showTouchMask", "res://ani/ui/guide/spot.png", 649, 1075, 0, 1, 1, "p"],
  ["showText", "宠物小屋开放了！", 360, 760, "t1"],
  ["showText", "在这里培养你的宠物。", 360, 820, "t2"],
  ["waitTap"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["showTouchMask", "res://ani/ui/guide/spot.png", 649, 1195, 0, 1, 1, "p"],
  ["showText", "集齐钥匙，打开宝箱赢取奖励！", 360, 880, "t3"],
  ["waitTap"],
  ["hideText", "t3"],
  ["hideTouchMask"]
]
