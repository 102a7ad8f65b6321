[
  ["linkGuide", [26, 38, 49, 50]],
  ["showText", "连起三个或更多相邻的同色糖果，", 360, 1085, "t1"],
  ["showText", "按住红色糖果，沿着亮起的路线滑动！", 360, 1135, "t2"],
  ["waitResume"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["waitResume"],
  ["showText", "糖果会飞向宠物，宠物就会攻击！", 360, 1110, "t3"],
  ["wait", 2.5],
  ["hideText", "t3"]
]
