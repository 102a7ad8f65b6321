[
  ["waitResume"],
  ["showText", "道具用完了可以在商店购买。", 360, 640, "t"],
  ["waitTap"],
  ["hideText", "t"]
]
