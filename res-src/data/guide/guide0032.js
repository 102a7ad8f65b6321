[
  ["waitResume"],
  ["showText", "收集钥匙，去宝箱里碰碰运气吧！", 360, 1150, "t"],
  ["waitTap"],
  ["hideText", "t"]
]
