[
  ["waitResume"],
  ["showText", "三星过关还能额外获得体力！", 360, 1150, "t"],
  ["waitTap"],
  ["hideText", "t"]
]
