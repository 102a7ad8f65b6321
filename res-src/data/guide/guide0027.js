[
  ["showMask", 0.5],
  ["showText", "通关新关卡会奖励钥匙", 360, 430, "win"],
  ["showText", "快用钥匙再开一个宝箱吧！", 360, 510, "again"],
  ["waitTap"],
  ["hideText", "win"],
  ["hideText", "again"],
  ["hideMask"]
]
