[
  ["linkGuide", [26, 38, 39, 29]],
  ["showText", "这一关要收集两种颜色的糖果。", 360, 1085, "t1"],
  ["showText", "先连起紫色糖果！", 360, 1135, "t2"],
  ["waitResume"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["waitResume"],
  ["linkGuide", [60, 72, 73, 63]],
  ["showText", "再连起蓝色糖果！", 360, 1110, "t3"],
  ["waitResume"],
  ["hideText", "t3"],
  ["waitResume"]
]
