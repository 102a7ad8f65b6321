[
  ["waitResume"],
  ["showText", "点击道具，在关卡中使用它！", 360, 640, "t"],
  ["waitTap"],
  ["hideText", "t"]
]
