[
  ["waitResume"],
  ["showTouchMask", "res://ani/ui/guide/spot.png", 130, 590],
  ["showText", "用金币购买道具，", 360, 330, "t1"],
  ["showText", "让闯关更轻松！", 360, 390, "t2"],
  ["waitButton", "itemready", "bt_item"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["hideTouchMask"]
]
