[
  ["linkGuide", [38, 39, 40, 50]],
  ["showText", "连线经过技能糖果，它会跟到连线的末尾，", 360, 1085, "t1"],
  ["showText", "然后炸开周围的糖果！", 360, 1135, "t2"],
  ["waitResume"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["waitResume"]
]
