[
  ["showMask", 0.5],
  ["showText", "通关新关卡会奖励钥匙", 360, 300, "win"],
  ["showText", "快用钥匙再开一个宝箱吧！", 360, 360, "again"],
  ["waitTap"],
  ["hideText", "win"],
  ["hideText", "again"],
  ["hideMask"]
]
